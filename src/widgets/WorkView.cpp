#include "WorkView.h"

#include "ActionGuard.h"
#include "MessageBox.h"
#include "services/Refusal.h"

#include <QKeyEvent>

WorkView::WorkView(const QString& name, QWidget* parent) : QFrame(parent) {
    setObjectName(name);
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    hide();
}

void WorkView::closeView() {
    guarded(this, [this] { leave(); });
    hide();
}

void WorkView::tellRefusal(const Outcome& outcome) {
    MessageBox::information(this, sentence(outcome));
    if (outcome.endsSession())
        Q_EMIT signedInUserGone();
}

void WorkView::focusFirstControl() {
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (isAncestorOf(w) && w->isVisibleTo(this) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void WorkView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        closeView();
        event->accept();
        return;
    }
    QFrame::keyPressEvent(event);
}
