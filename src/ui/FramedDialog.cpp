#include "FramedDialog.h"

#include "CaptionBar.h"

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
