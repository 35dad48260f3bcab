#pragma once

#include <QWidget>

class QLabel;
class QToolButton;

// The small caption strip at the top of every window of the program: "..::" + title + "::.."
// centred; dragging it moves the window; an optional close box.
class CaptionBar : public QWidget {
    Q_OBJECT
public:
    CaptionBar(const QString& title, bool closeBox, QWidget* parent);
    QString text() const;

    static constexpr int height = 22;

Q_SIGNALS:
    void closeClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QLabel* title_;
    QPoint dragOffset_;
    bool dragging_ = false;
};
