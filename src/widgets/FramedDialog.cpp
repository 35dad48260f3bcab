#include "FramedDialog.h"

#include "CaptionBar.h"
#include "WindowFit.h"

#include <QVBoxLayout>

FramedDialog::FramedDialog(const QString& title, bool closeBox, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setWindowTitle(QStringLiteral("..::") + title + QStringLiteral("::.."));
    setObjectName(QStringLiteral("FramedDialog"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1); // a thin frame drawn by the style sheet
    layout->setSpacing(0);
    caption_ = new CaptionBar(title, closeBox, this);
    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("ClientArea"));
    layout->addWidget(caption_);
    layout->addWidget(client_, 1);
    connect(caption_, &CaptionBar::closeClicked, this, &QDialog::close);
}

void FramedDialog::setFixedClientSize(int width, int height) {
    client_->setFixedSize(width, height);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void FramedDialog::setResizable() {
    caption_->setMaximizeBox(true);
    setSizeGripEnabled(true);
    resizable_ = true;
}

void FramedDialog::setDesignClientSize(int width, int height) {
    setResizable();
    designClientSize_ = QSize(width, height);
    resize(designFrameSize());
}

QSize FramedDialog::designFrameSize() const {
    if (designClientSize_.isEmpty())
        return {};
    return {designClientSize_.width() + 2, designClientSize_.height() + CaptionBar::height + 2};
}

void FramedDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (isMaximized() || WindowFit::isMaximized(this) || (resizable_ && designClientSize_.isEmpty()))
        return;
    // A frameless window gets no placement from the window manager: it is placed here.
    const QWidget* parent = parentWidget();
    const QRect screenArea = WindowFit::availableArea(this);
    QRect area = screenArea;
    if (placement_ == Placement::ParentCentre && parent && parent->isVisible())
        area = parent->frameGeometry();
    if (!area.isValid())
        return;
    QRect frame = frameGeometry();
    if (!designClientSize_.isEmpty()) {
        // Each showing starts from the design size, so a window made smaller on one screen is
        // whole again where there is room.
        frame.setSize(designFrameSize().boundedTo(screenArea.size()).expandedTo(minimumSizeHint()));
    }
    frame.moveCenter(area.center());
    frame = WindowFit::clamped(frame, screenArea);
    if (designClientSize_.isEmpty())
        move(frame.topLeft());
    else
        setGeometry(frame);
}
