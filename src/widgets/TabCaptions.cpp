#include "TabCaptions.h"

#include <QEvent>
#include <QTabBar>
#include <QTabWidget>

TabCaptions::TabCaptions(QTabWidget* tabs) : QObject(tabs), tabs_(tabs) {
    for (int i = 0; i < tabs->count(); ++i) {
        captions_ << tabs->tabText(i);
        tabs->tabBar()->setAccessibleTabName(i, captions_.last());
    }
    tabs->installEventFilter(this);
    fit();
}

QString TabCaptions::onTwoLines(const QString& caption) {
    const qsizetype middle = caption.size() / 2;
    qsizetype best = -1;
    for (qsizetype i = 0; i < caption.size(); ++i)
        if (caption[i] == QLatin1Char(' ') && (best < 0 || qAbs(i - middle) < qAbs(best - middle)))
            best = i;
    if (best < 0)
        return caption;
    QString broken = caption;
    broken[best] = QLatin1Char('\n');
    return broken;
}

bool TabCaptions::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tabs_ && (event->type() == QEvent::Resize || event->type() == QEvent::FontChange))
        fit();
    return QObject::eventFilter(watched, event);
}

void TabCaptions::fit() {
    // The bar measures its tabs itself (the theme's padding included): the captions on one line
    // first, and on two when the row of tabs is wider than the widget.
    setCaptions(false);
    if (tabs_->tabBar()->sizeHint().width() > tabs_->width())
        setCaptions(true);
}

void TabCaptions::setCaptions(bool twoLines) {
    // A tab is as high as one line of text unless told otherwise.
    QTabBar* bar = tabs_->tabBar();
    const QString height =
        twoLines ? QStringLiteral("QTabBar::tab { min-height: %1px; }").arg(2 * bar->fontMetrics().lineSpacing())
                 : QString();
    if (bar->styleSheet() != height)
        bar->setStyleSheet(height);
    for (int i = 0; i < captions_.size() && i < tabs_->count(); ++i) {
        const QString text = twoLines ? onTwoLines(captions_[i]) : captions_[i];
        if (tabs_->tabText(i) != text)
            tabs_->setTabText(i, text);
    }
}
