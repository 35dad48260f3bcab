#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class CaptionBar;
class DbGrid;
class SearchBox;
class JournalView;
class QAction;
class SpreadsheetHandOver;
class QFrame;
class QLabel;
class QMenu;
class QMenuBar;
class QStatusBar;
class TDataModule3;
class TForm2;
class TForm4;
class TForm5;
class HelpWindow;
class WorkView;
struct Session;

// The main window: header with the greeting, the overview of all projects, the main menu, and
// one work view at a time over the overview. It composes the views through one table and sets
// the role menus from the signed-in session through another (RoleMenus).
class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(const Session& session);
    ~TForm1() override;

    // Binds the overview and creates the work views; the data module comes after this window.
    void bindDataModule(TDataModule3& dataModule);
    // `report` gives the report window, made at its first opening.
    void setWindows(TForm2* changeUser, std::function<TForm4*()> report, TForm5* about);

    QWidget* clientArea() const { return client_; }
    CaptionBar* captionBar() const { return caption_; }
    // Where the work views stand in client coordinates: the whole area under the header band.
    QRect viewArea() const;
    // The window's outer size by design (a client area of 1024 × 760), where the screen has room.
    QSize designSize() const;
    static constexpr QSize designClient{1024, 760};
    static constexpr int headerHeight = 49;
    static constexpr int statusHeight = 19;
    // Where a box goes in client coordinates when centred by the window's outer size (caption
    // and menu bar included): half the outer size less half the box, an exact half rounded
    // to the even neighbour.
    static QPoint centredBoxPosition(QSize outer, QSize box);
    WorkView* visibleView() const;

    // Ends the program at once, without the close question ("Закрыть" of a sign-in window).
    void endWithoutQuestion();

    QMenuBar* MainMenu1;
    QAction* N3; // Тьютор
    QAction* N7 = nullptr;
    QAction* N8 = nullptr;
    QAction* J2;
    QAction* N5; // Эксперт
    QAction* N9 = nullptr;
    QAction* thirdExpertise = nullptr; // "Третья экспертиза"
    QAction* N6;                       // Руководитель
    QAction* N10;
    QAction* C1; // Справочники
    QAction* N2 = nullptr;
    QAction* N4 = nullptr;
    QAction* journalItem = nullptr; // "Журнал изменений"
    QAction* blankEntry;
    QAction* J3;
    QAction* helpEntry; // "Справка", also F1
    QAction* N11;
    QAction* N1;

    QFrame* sCoolBar1;
    QLabel* sLabelFX6;
    SearchBox* overviewSearch = nullptr; // narrows the overview by name or topic
    DbGrid* sDBGrid3 = nullptr;
    QStatusBar* sStatusBar1;
    WorkView* sPanel1 = nullptr;
    WorkView* sPanel4 = nullptr;
    WorkView* sPanel5 = nullptr;
    WorkView* sPanel6 = nullptr;
    WorkView* sPanel7 = nullptr;
    WorkView* thirdAssessmentView = nullptr;
    JournalView* journalView = nullptr;

    // Where the journal's exports go; by default a workbook in the user's documents opened by the desktop.
    void setJournalHandOver(std::unique_ptr<SpreadsheetHandOver> handOver);

    // The guide at `page`, or at the page of the view in use when none is given.
    void showHelp(const QString& page = QString());
    HelpWindow* helpWindow() const { return help_; }

public Q_SLOTS:
    void N1Click();
    void J3Click();
    void N11Click();
    void N2Click();
    void N4Click();
    void N7Click();
    void N8Click();
    void N9Click();
    void N10Click();
    void sDBGrid1TitleClick(const QString& field);
    void sDBGrid2TitleClick(const QString& field);
    void sDBGrid3TitleClick(const QString& field);
    void sDBGrid4TitleClick(const QString& field);
    void sDBGrid5TitleClick(const QString& field);

    // At every press of "Войти", before the password is tested.
    void hideRoleMenus();
    // After a successful sign-in: the menus of the session's roles and the greeting; every open view
    // the new roles do not show is closed, and the views that stay read the new user's rows.
    void applySession();
    // A view found the signed-in user deleted in another copy and told him so: the sign-in window
    // shows, as for "Сменить пользователя", and the session goes on for whoever signs in.
    void signedInUserGone();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Where a view stands: over the whole view area, hiding the overview, or as a box centred
    // over the overview, which stays visible around it.
    enum class Placement { CoversOverview, BoxOverOverview };

    // One row of the view table: the view, the menu command that shows it and its placement.
    struct ViewRow {
        WorkView* view;
        QAction* command;
        Placement placement;
        QString menu; // the objectName of the role menu that holds the command
    };

    // Adds a view to the table, with its command as the next view item of `menu`. The command runs
    // `show` and a click on a title of the view's grid runs `sortBy`, the window's named handlers;
    // a view without them is shown and sorted by the table's own.
    QAction* addView(QMenu* menu, const char* commandName, const QString& title, WorkView* view, Placement placement,
                     void (TForm1::*show)() = nullptr, void (TForm1::*sortBy)(const QString&) = nullptr);
    const ViewRow& rowOf(const WorkView* view) const;
    void showView(const ViewRow& row);
    // Puts a view where its placement says, for the window's present size.
    void placeView(const ViewRow& row);
    void placeViews();
    // The key of the signed-in user's placement of this window; keepPlacement writes it for the
    // user the views were handed over to (the one leaving).
    QString placementKey() const;
    void keepPlacement();
    void sortByTitle(DbGrid* grid, const QString& field);
    // Whether the signed-in roles show the view's command.
    bool allowed(const ViewRow& row) const;
    void handOverViews();
    // The sign-in window over the covered work area, for the next user.
    void showSignIn();
    bool FormCloseQuery();
    void buildMenu();

    const Session& session_;
    TDataModule3* dataModule_ = nullptr;
    TForm2* changeUser_ = nullptr;
    std::function<TForm4*()> report_;
    TForm5* about_ = nullptr;
    CaptionBar* caption_;
    QWidget* client_;
    QWidget* viewArea_;
    // Covers the work area while the sign-in window shows over a running session: nothing of the
    // previous user's data stays in sight behind it.
    QWidget* cover_;
    qint32 handedOverTo_ = 0; // the user the views were last handed over to
    std::vector<ViewRow> views_;
    HelpWindow* help_ = nullptr;
    std::unique_ptr<SpreadsheetHandOver> journalHandOver_;
    bool ending_ = false;
    bool placed_ = false; // given its size and place on the screen once
};
