#pragma once

#include <QFrame>

// One of the main window's work views (a panel). Its menu command prepares it, the main window
// places and shows it; its own closing button hides it again.
class DbGrid;
struct Outcome;

class WorkView : public QFrame {
    Q_OBJECT
public:
    WorkView(const QString& name, QWidget* parent);

    // The data preparation of the view's menu command; runs before the view is shown.
    virtual void prepare() {}
    // Runs whenever the view is hidden (its own button, another view's command): a view that
    // keeps a pending edit writes it here. May throw DbError.
    virtual void leave() {}

    // Another user has signed in and the view stays open for him (his roles allow it): a view that
    // shows the signed-in user's own rows reads them anew. May throw DbError.
    virtual void sessionChanged() {}

    // The view's grid whose column titles sort its dataset when clicked; none by default.
    virtual DbGrid* titleSortedGrid() const { return nullptr; }

    // Hides the view the way its own closing button does.
    void closeView();
    // Puts the keyboard focus on the view's first control in tab order.
    void focusFirstControl();

    // Tells the user why a service refused an action of the view (call it once the service's
    // transaction has ended); a refusal because the signed-in user is gone ends his session.
    void tellRefusal(const Outcome& outcome);

Q_SIGNALS:
    // An action of the view found the signed-in user's row gone (deleted in another copy of the
    // program) and has told him so: his session is over, and the main window shows the sign-in.
    void signedInUserGone();

protected:
    // Escape closes the view as its closing button does (a control that takes Escape itself, an
    // open drop-down or a search box, keeps it).
    void keyPressEvent(QKeyEvent* event) override;
};
