#include "CaptionBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QWindow>

CaptionBar::CaptionBar(const QString& title, bool closeBox, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("CaptionBar"));
    setAttribute(Qt::WA_StyledBackground);
    setFixedHeight(height);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    title_ = new QLabel(QStringLiteral("..::") + title + QStringLiteral("::.."), this);
    title_->setObjectName(QStringLiteral("CaptionTitle"));
    title_->setAlignment(Qt::AlignCenter);
    // A spacer as wide as the close box keeps the title centred over the whole window.
    layout->addSpacing(closeBox ? height + 6 : 0);
    layout->addWidget(title_, 1);
    if (closeBox) {
        auto* close = new QToolButton(this);
        close->setObjectName(QStringLiteral("CaptionCloseButton"));
        close->setText(QStringLiteral("✕"));
        close->setAccessibleName(QStringLiteral("Закрыть окно"));
        close->setToolTip(QStringLiteral("Закрыть"));
        close->setFocusPolicy(Qt::NoFocus); // the window's own keys close it; the box is for the mouse
        close->setFixedSize(height + 6, height);
        connect(close, &QToolButton::clicked, this, &CaptionBar::closeClicked);
        layout->addWidget(close);
    }
}

QString CaptionBar::text() const {
    return title_->text();
}

void CaptionBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    // Let the window system move the window where it can; otherwise move it by hand.
    if (window()->windowHandle() && window()->windowHandle()->startSystemMove())
        return;
    dragging_ = true;
    dragOffset_ = event->globalPosition().toPoint() - window()->frameGeometry().topLeft();
}

void CaptionBar::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_ && (event->buttons() & Qt::LeftButton))
        window()->move(event->globalPosition().toPoint() - dragOffset_);
}
