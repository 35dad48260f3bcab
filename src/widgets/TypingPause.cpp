#include "TypingPause.h"

TypingPause::TypingPause(QObject* parent, std::function<void()> apply) : QObject(parent), apply_(std::move(apply)) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] { apply_(); });
}

void TypingPause::changed(const QString& text, bool longList) {
    if (text.isEmpty() || !longList || milliseconds <= 0) {
        timer_.stop();
        apply_();
        return;
    }
    timer_.start(milliseconds);
}

void TypingPause::flush() {
    if (!timer_.isActive())
        return;
    timer_.stop();
    apply_();
}
