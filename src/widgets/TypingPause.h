#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

// What a search box does with a key typed over a list: a list held whole filters at once, but a
// long list read in windows is searched by the database, a statement that takes a noticeable time
// at a million projects. One such search a key would make the letters lag behind the typing, so
// there the search waits for a short pause after the last key. An emptied box, and Enter, apply at
// once.
class TypingPause : public QObject {
    Q_OBJECT
public:
    // The pause before a long list is searched. The tests of the server, whose lists are all read
    // in windows, set it to none, so that a text set is searched at once as over a list held whole.
    inline static int milliseconds = 250;

    TypingPause(QObject* parent, std::function<void()> apply);

    // The text changed to `text`: applied now, or once the pause is over when `longList`.
    void changed(const QString& text, bool longList);
    // Applies a search still waiting for its pause now; nothing when none is.
    void flush();
    // Drops a search waiting for its pause (the filter was applied otherwise, with the text).
    void cancel() { timer_.stop(); }
    bool isWaiting() const { return timer_.isActive(); }

private:
    QTimer timer_;
    std::function<void()> apply_;
};
