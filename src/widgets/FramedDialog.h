#pragma once

#include <QDialog>

class CaptionBar;

// A modal window of the program: frameless, with the program's caption bar, and a client area
// of a fixed size in pixels (or one that grows with the window, for the report).
class FramedDialog : public QDialog {
    Q_OBJECT
public:
    FramedDialog(const QString& title, bool closeBox, QWidget* parent);

    QWidget* clientArea() const { return client_; }
    CaptionBar* captionBar() const { return caption_; }
    void setFixedClientSize(int width, int height);
    // Lets the user resize the window by its lower right corner and maximise it from the caption;
    // it then stays where it was placed before showing (see WindowFit), never re-centred.
    void setResizable();
    // A resizable window of a design client size: shown at that size where the screen has room,
    // otherwise as large as the screen's available area allows, placed as `setPlacement` asks.
    // Its client's layout must let it shrink (tables that scroll).
    void setDesignClientSize(int width, int height);
    // The window's outer size at that design size (empty without one).
    QSize designFrameSize() const;

    // Where the window appears when shown: centred on the screen (the default) or over its parent.
    enum class Placement { ScreenCentre, ParentCentre };
    void setPlacement(Placement placement) { placement_ = placement; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    CaptionBar* caption_;
    QWidget* client_;
    Placement placement_ = Placement::ScreenCentre;
    bool resizable_ = false;
    QSize designClientSize_;
};
