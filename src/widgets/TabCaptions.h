#pragma once

#include <QObject>
#include <QStringList>

class QTabWidget;

// Keeps the captions of a tab widget whole: each on one line while the row of tabs fits the
// widget's width, on two lines (broken at the space nearest the middle) when it does not, as in a
// narrow window or at a large text scale; the tab bar scrolls only when even that does not fit. A
// screen reader hears each caption on one line. Made after the tabs are added; owned by the widget.
class TabCaptions : public QObject {
public:
    explicit TabCaptions(QTabWidget* tabs);

    // The caption broken on two lines at the space nearest its middle; a caption without a space
    // stays as it is.
    static QString onTwoLines(const QString& caption);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fit();
    void setCaptions(bool twoLines);

    QTabWidget* tabs_;
    QStringList captions_;
};
