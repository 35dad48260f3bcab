// The services' writes without any window: each reads the signed-in user's row as the database
// holds it at the write, so a role taken away or a user deleted in another copy ends at his next
// action; and the project rules of the assessments, checked in the same transaction.
#include "TestDatabase.h"
#include "TestServer.h"
#include "data/Criteria.h"
#include "data/DbError.h"
#include "data/TDataModule3.h"
#include "data/Transaction.h"
#include "services/Assessments.h"
#include "services/Registration.h"
#include "services/Students.h"
#include "services/UserAccounts.h"

#include <QTest>

namespace {

// Each criterion's parameter with the same mark.
Params marks(const QList<CriteriaGroup>& groups, int mark) {
    // Flattens the groups into criteria and gives every criterion's parameter the same mark.
    Params params;
    for (const Criterion& criterion : Criteria::flatten(groups))
        params.insert(criterion.param, mark);
    return params;
}

// Ten expert marks each. Expert A's all-2 set against expert B's all-0 set makes the divergent
// pair, while two all-2 sets make the agreeing case.
const QList<int> allTwos(10, 2), allZeros(10, 0);

// The database of one case: a user acting (with the roles the case gives), another tutor and two
// other experts, and a project ready for each assessment.
struct Fixture {
    // Members are initialised in declaration order, so db must come first: every initialiser below
    // writes through it.
    TestDatabase db{TestDatabase::Content::Reference};
    qint64 otherTutor = db.addUser("Другой Тьютор", "t", true);
    qint64 expertA = db.addUser("Эксперт Первый", "a", false, true);
    qint64 expertB = db.addUser("Эксперт Второй", "b", false, true);
    qint64 student = db.addStudent("Ученик Без Проектов");
    qint64 pupil = db.addStudent("Ученик С Проектами");
    // Set in the constructor, because the roles only arrive as its argument.
    qint64 user = 0;
    qint64 ownProject = 0;       // the acting user's own project, not assessed yet
    qint64 assessedProject = 0;  // another tutor's, with the tutor's marks only
    qint64 divergentProject = 0; // another tutor's, two experts' marks far apart
    // The service module under test, on a connection of its own. db.engine() stays free to act as
    // another copy changing rows meanwhile.
    std::unique_ptr<TDataModule3> module;

    // Adds the acting user and the three projects, then opens the module and makes the user the
    // one acting on its connection.
    explicit Fixture(const Roles& roles) {
        user = db.addUser("Действующий Пользователь", "u", roles.tutor, roles.expert, roles.head, roles.admin);
        ownProject = db.addProject("Свой проект", pupil, user);
        assessedProject = db.addProject("Оценённый тьютором", pupil, otherTutor);
        db.setTutorMarks(assessedProject, QList<int>(27, 1));
        divergentProject = db.addProject("С расхождением", pupil, otherTutor);
        db.setTutorMarks(divergentProject, QList<int>(27, 1));
        db.setExpertMarks(divergentProject, 1, expertA, allTwos);
        db.setExpertMarks(divergentProject, 2, expertB, allZeros);
        // Opening::Later is passed, so the module is constructed without being opened at once.
        module = std::make_unique<TDataModule3>(db.connect(), TDataModule3::Opening::Later);
        actAs(module->engine(), user);
    }

    // Returns the first value of the query as an int, whether the query is a count or a flag such
    // as oc_t.
    int count(const QString& sql) { return db.scalar(sql).toInt(); }
};

// One write of a service by the acting user, and how to tell it was stored.
struct Operation {
    const char* name;
    // The roles under which run is expected to succeed; every other single role expects
    // roleRefusal.
    QStringList allowedRoles; // of "tutor", "expert", "head", "admin"
    // The refusal expected when the user's current roles do not allow the operation.
    Refusal roleRefusal;
    std::function<Outcome(Fixture&)> run;
    // Reads the database to tell whether run's write was stored.
    std::function<bool(Fixture&)> stored;
};

// Built once on first use. Both the data function and the test index into it by the same position.
const QList<Operation>& operations() {
    static const QList<Operation> table{
        {"регистрация проекта",
         {"tutor"},
         Refusal::NotTutor,
         [](Fixture& f) {
             // Registers a new project for the student who has none.
             return Registration::registerProject(*f.module, f.user, {"Новая тема", f.student, 1, 1, 1});
         },
         [](Fixture& f) { return f.count("select count(*) from proekt where nam='Новая тема'") == 1; }},
        {"оценка тьютора",
         {"tutor"},
         Refusal::NotTutor,
         [](Fixture& f) {
             // The user's own project has no tutor's marks yet, so a permitted tutor can store
             // them.
             return Assessments::storeTutorMarks(*f.module, f.user, f.ownProject, marks(Criteria::tutor(), 2));
         },
         [](Fixture& f) {
             // Stored exactly when the project's oc_t flag reads 1.
             return f.count(QStringLiteral("select oc_t from proekt where id=%1").arg(f.ownProject)) == 1;
         }},
        {"оценка эксперта",
         {"expert"},
         Refusal::NotExpert,
         [](Fixture& f) {
             // assessedProject has tutor's marks and no expert set, so a permitted expert becomes
             // its first expert.
             return Assessments::storeExpertMarks(*f.module, f.user, f.assessedProject, marks(Criteria::expert(), 1));
         },
         [](Fixture& f) {
             return f.count(QStringLiteral("select count(*) from proekt where id=%1 and oc_e1=1 and id_e1=%2")
                                .arg(f.assessedProject)
                                .arg(f.user)) == 1;
         }},
        {"третья экспертиза",
         {"expert"},
         Refusal::NotExpert,
         [](Fixture& f) {
             // The divergent project's two sets are far apart and the user is neither of its
             // experts, so a permitted expert may add the third set.
             return Assessments::storeThirdExpertMarks(*f.module, f.user, f.divergentProject,
                                                       marks(Criteria::expert(), 1));
         },
         [](Fixture& f) {
             return f.count(QStringLiteral("select count(*) from proekt where id=%1 and oc_e3=1 and id_e3=%2")
                                .arg(f.divergentProject)
                                .arg(f.user)) == 1;
         }},
        {"добавление ученика",
         {"tutor", "head", "admin"},
         Refusal::NotStudentsKeeper,
         [](Fixture& f) { return Students::add(*f.module, f.user, "Новый Ученик", 2011); },
         [](Fixture& f) { return f.count("select count(*) from uch where fio='Новый Ученик'") == 1; }},
        {"удаление ученика",
         {"tutor", "head", "admin"},
         Refusal::NotStudentsKeeper,
         [](Fixture& f) { return Students::remove(*f.module, f.user, f.student); },
         [](Fixture& f) {
             // This student has no projects, so removing him is not blocked by references, unlike
             // pupil.
             return f.count(QStringLiteral("select count(*) from uch where id=%1").arg(f.student)) == 0;
         }},
        {"загрузка учеников из файла",
         {"head", "admin"},
         Refusal::NotStudentsImporter,
         [](Fixture& f) {
             // Both lines must be stored for the import to count as done.
             return Students::addAll(*f.module, f.user, {{"Загружен Первый", 2010}, {"Загружен Второй", 2011}});
         },
         [](Fixture& f) { return f.count("select count(*) from uch where fio like 'Загружен%'") == 2; }},
    };
    return table;
}

// The field order is tutor, expert, head, admin, the same order the Fixture constructor passes to
// addUser.
Roles rolesOf(const QStringList& names) {
    return {names.contains("tutor"), names.contains("expert"), names.contains("head"), names.contains("admin")};
}

} // namespace

class ServiceRightsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { SKIP_UNLESS_TEST_SERVER_READY(); }

    // Every operation by a user of each single role, of none, of the role taken away by a second
    // connection after he signed in, and deleted by it: stored exactly when his roles now allow it.
    void writesFollowTheRolesHeldNow_data() {
        // Index into operations().
        QTest::addColumn<int>("operation");
        QTest::addColumn<QStringList>("roles"); // at sign-in
        QTest::addColumn<QString>("meanwhile"); // what a second connection does after the sign-in
        QTest::addColumn<int>("expected");      // Refusal
        // Seven rows per operation: four single roles, none, roles cleared after sign-in, and user
        // deleted.
        for (int op = 0; op < operations().size(); ++op) {
            const Operation& operation = operations()[op];
            const auto row = [&](const QString& label) -> QTestData& {
                return QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(operation.name, label))) << op;
            };
            // For example, adding a student as an expert expects that operation's
            // NotStudentsKeeper refusal.
            for (const QString role : {"tutor", "expert", "head", "admin"})
                row(role) << QStringList{role} << QString()
                          << int(operation.allowedRoles.contains(role) ? Refusal::None : operation.roleRefusal);
            row("без ролей") << QStringList() << QString() << int(operation.roleRefusal);
            // The user signs in holding exactly the allowed roles, and the second connection then
            // clears all four flags.
            row("роль снята после входа")
                << operation.allowedRoles << QStringLiteral("roles") << int(operation.roleRefusal);
            // Deletion is expected to be refused with UserDeleted whatever the operation.
            row("пользователь удалён") << operation.allowedRoles << QStringLiteral("delete")
                                       << int(Refusal::UserDeleted);
        }
    }
    void writesFollowTheRolesHeldNow() {
        QFETCH(int, operation);
        QFETCH(QStringList, roles);
        QFETCH(QString, meanwhile);
        QFETCH(int, expected);
        Fixture f(rolesOf(roles));
        // The password matches the one the Fixture gave the acting user.
        const UserAccounts::SignIn signedIn = UserAccounts::signIn(f.module->engine(), f.user, "u");
        QCOMPARE(signedIn.result, UserAccounts::SignIn::Result::SignedIn);
        // Sign-in reports the roles the case started with, before any change made meanwhile.
        QCOMPARE(signedIn.roles, rolesOf(roles));
        const Params user{{"p1", f.user}};
        // Runs on db.engine(), not the module's connection, standing for another copy of the
        // program.
        if (meanwhile == "roles")
            f.db.engine().execute("update spr set pr_t=0, pr_e=0, pr_d=0, pr_a=0 where id=:p1", user);
        else if (meanwhile == "delete")
            // His own project refers to him; the other copy's delete is arranged past the reference.
            f.db.withoutReferenceChecks([&] { f.db.engine().execute("delete from spr where id=:p1", user); });

        const Operation& op = operations()[operation];
        // The write must see the change made after sign-in, since it reads the user's row at the
        // time of the write.
        const Outcome outcome = op.run(f);
        QCOMPARE(int(outcome.refusal), expected);
        // Something is stored exactly when the refusal is None.
        QCOMPARE(op.stored(f), expected == int(Refusal::None));
        // Only a deleted user ends the session.
        QCOMPARE(outcome.endsSession(), expected == int(Refusal::UserDeleted));
        // A refused outcome must carry a sentence to show the user.
        QVERIFY(!sentence(outcome).isEmpty() || outcome.done());
        // Refused or not, the transaction is over: another write may begin at once.
        QVERIFY(!Transaction::isOpenOn(f.module->engine()));
    }

    // The project's own state, read in the write's transaction, decides the assessments: who may
    // store which set, and that each is stored once.
    void assessmentsFollowTheProjectNow_data() {
        // Which store call is made: tutor, expert, or a third-expert variant that also picks the
        // acting user.
        QTest::addColumn<QString>("assessment");
        // The setup to apply, interpreted by the branches in the test.
        QTest::addColumn<QString>("project");
        QTest::addColumn<int>("expected");
        // The default project belongs to the other tutor, so the user is not its tutor.
        QTest::newRow("tutor: another tutor's project") << "tutor"
                                                        << "assessed" << int(Refusal::NotOwnProject);
        QTest::newRow("tutor: own project, marks stored meanwhile") << "tutor"
                                                                    << "own assessed" << int(Refusal::TutorMarksStored);
        QTest::newRow("tutor: project gone") << "tutor"
                                             << "gone" << int(Refusal::ProjectGone);
        // The user's own project has no tutor's marks yet, so no expert set may be stored on it.
        QTest::newRow("expert: no tutor's marks") << "expert"
                                                  << "own" << int(Refusal::NoTutorMarks);
        QTest::newRow("expert: his own first set") << "expert"
                                                   << "first by user" << int(Refusal::AlreadyFirstExpert);
        // Expert A already holds the first set, so the user's set becomes the second.
        QTest::newRow("expert: second set to another") << "expert"
                                                       << "first by A" << int(Refusal::None);
        QTest::newRow("expert: both sets stored") << "expert"
                                                  << "divergent" << int(Refusal::ExpertSetsStored);
        QTest::newRow("third: one of its experts") << "third by A"
                                                   << "divergent" << int(Refusal::NotForThirdExpert);
        QTest::newRow("third: its tutor") << "third by tutor"
                                          << "divergent" << int(Refusal::NotForThirdExpert);
        QTest::newRow("third: stored by another") << "third"
                                                  << "third stored" << int(Refusal::NotForThirdExpert);
        QTest::newRow("third: experts agree") << "third"
                                              << "agreeing" << int(Refusal::NotForThirdExpert);
    }
    void assessmentsFollowTheProjectNow() {
        QFETCH(QString, assessment);
        QFETCH(QString, project);
        QFETCH(int, expected);
        // The acting user is both tutor and expert, so no role refusal can hide the project rule
        // under test.
        Fixture f(Roles{true, true, false, false});
        // The other tutor is an expert too, so that only the project's rule refuses him.
        f.db.engine().execute("update spr set pr_e=1 where id=:p1", {{"p1", f.otherTutor}});
        // Starts from the other tutor's project, which holds tutor's marks only; the branches
        // below change or replace it.
        qint64 key = f.assessedProject;
        if (project == "own")
            key = f.ownProject;
        else if (project == "own assessed") {
            key = f.ownProject;
            // The own project gets tutor's marks after setup, so the user's tutor store must find
            // them already there.
            f.db.setTutorMarks(key, QList<int>(27, 0));
        } else if (project == "gone")
            key = 999999;
        else if (project == "first by user")
            f.db.setExpertMarks(key, 1, f.user, allTwos);
        else if (project == "first by A")
            f.db.setExpertMarks(key, 1, f.expertA, allTwos);
        else if (project == "divergent")
            key = f.divergentProject;
        else if (project == "third stored") {
            key = f.divergentProject;
            // A third set is stored by a newly added expert, so the user is not the first to do
            // it.
            f.db.engine().execute(
                "update proekt set oc_e3=1, id_e3=:e, p3_1=1,p3_2=1,p3_3=1,p3_4=1,p3_5=1,p3_6=1,p3_7=1,p3_8=1,p3_9=1,"
                "p3_10=1 where id=:pp",
                {{"e", f.db.addUser("Третий", "x", false, true)}, {"pp", key}});
        } else if (project == "agreeing") {
            // Both expert sets are all 2, so there is no divergence for a third expert to settle.
            key = f.db.addProject("Без расхождения", f.pupil, f.otherTutor);
            f.db.setTutorMarks(key, QList<int>(27, 1));
            f.db.setExpertMarks(key, 1, f.expertA, allTwos);
            f.db.setExpertMarks(key, 2, f.expertB, allTwos);
        }
        // Counts of the four assessment flags, joined with slashes, to detect whether any set was
        // stored.
        const QString before = f.db.scalar("select count(*) from proekt where oc_t=1").toString() + "/" +
                               f.db.scalar("select count(*) from proekt where oc_e1=1").toString() + "/" +
                               f.db.scalar("select count(*) from proekt where oc_e2=1").toString() + "/" +
                               f.db.scalar("select count(*) from proekt where oc_e3=1").toString();
        Outcome outcome;
        if (assessment == "tutor")
            outcome = Assessments::storeTutorMarks(*f.module, f.user, key, marks(Criteria::tutor(), 1));
        else if (assessment == "expert")
            outcome = Assessments::storeExpertMarks(*f.module, f.user, key, marks(Criteria::expert(), 1));
        else {
            // Picks the third-set author: expert A, one of the project's own experts; the other
            // tutor, made an expert above; or else the acting user.
            const qint64 who = assessment == "third by A"       ? f.expertA
                               : assessment == "third by tutor" ? f.otherTutor
                                                                : f.user;
            // The module's connection must act as the same user that is passed to the store call.
            actAs(f.module->engine(), who);
            outcome = Assessments::storeThirdExpertMarks(*f.module, who, key, marks(Criteria::expert(), 1));
        }
        QCOMPARE(int(outcome.refusal), expected);
        const QString after = f.db.scalar("select count(*) from proekt where oc_t=1").toString() + "/" +
                              f.db.scalar("select count(*) from proekt where oc_e1=1").toString() + "/" +
                              f.db.scalar("select count(*) from proekt where oc_e2=1").toString() + "/" +
                              f.db.scalar("select count(*) from proekt where oc_e3=1").toString();
        // A successful store raises one count, so the snapshot stays the same exactly when the
        // write is refused.
        QCOMPARE(after == before, expected != int(Refusal::None));
        // In the successful case the user is recorded as the second expert.
        if (project == "first by A")
            QCOMPARE(f.db.scalar("select id_e2 from proekt where id=:p1", {{"p1", key}}).toLongLong(), f.user);
    }

    // What the students directory accepts, said before anything is written.
    void studentsAreCheckedBeforeTheWrite_data() {
        QTest::addColumn<QString>("fio");
        // The test turns 0 into an empty optional, standing for a year that is not a whole number.
        QTest::addColumn<int>("year"); // 0: not a whole number
        QTest::addColumn<int>("expected");
        QTest::newRow("name and year") << "Иванов Иван" << 2010 << int(Refusal::None);
        QTest::newRow("blank name") << "   " << 2010 << int(Refusal::StudentIncomplete);
        QTest::newRow("no year") << "Иванов Иван" << 0 << int(Refusal::StudentIncomplete);
        QTest::newRow("year of no pupil") << "Иванов Иван" << 1850 << int(Refusal::StudentIncomplete);
        // The name contains a bell control character, which is expected to give InputProblem with
        // a detail.
        QTest::newRow("control character") << "Иванов\aИван" << 2010 << int(Refusal::InputProblem);
    }
    void studentsAreCheckedBeforeTheWrite() {
        QFETCH(QString, fio);
        QFETCH(int, year);
        QFETCH(int, expected);
        // The acting user is an administrator only, one of the roles allowed to add students.
        Fixture f(Roles{false, false, false, true});
        // A year of 0 is passed as an empty optional, not as the number zero.
        const std::optional<qint32> typed = year ? std::optional<qint32>(year) : std::nullopt;
        const int before = f.count("select count(*) from uch");
        const Outcome outcome = Students::add(*f.module, f.user, fio, typed);
        QCOMPARE(int(outcome.refusal), expected);
        // The student table grows by one row exactly when the add was done.
        QCOMPARE(f.count("select count(*) from uch"), before + (outcome.done() ? 1 : 0));
        if (expected == int(Refusal::InputProblem))
            QVERIFY(!outcome.detail.isEmpty());
        // A class list with one such line stores none of its students.
        if (!outcome.done()) {
            // A valid line paired with the refused one. value_or(0) turns the missing year into 0.
            const Outcome all =
                Students::addAll(*f.module, f.user, {{"Годный Ученик", 2010}, {fio, typed.value_or(0)}});
            QCOMPARE(all.done(), false);
            // The whole list is refused, so even the valid student is not stored.
            QCOMPARE(f.count("select count(*) from uch"), before);
        }
    }

    // A student that projects refer to is refused by the database; the refusal is an error the
    // view shows, and the transaction is over.
    void referencedStudentStays() {
        // The user is a tutor, so the role check passes and only the database's reference check
        // can refuse the removal.
        Fixture f(Roles{true, false, false, false});
        // pupil is referenced by the fixture's projects, so removal is expected to throw DbError.
        QVERIFY_THROWS_EXCEPTION(DbError, Students::remove(*f.module, f.user, f.pupil));
        QVERIFY(!Transaction::isOpenOn(f.module->engine()));
        QCOMPARE(f.count(QStringLiteral("select count(*) from uch where id=%1").arg(f.pupil)), 1);
    }
};

// Runs without a GUI application.
QTEST_GUILESS_MAIN(ServiceRightsTest)
#include "service_rights_test.moc"
