#include "BenchRegistration.h"

#include "BenchFigures.h"
#include "app/Program.h"
#include "app/TForm1.h"
#include "assessment/RegistrationView.h"
#include "data/TDataModule3.h"
#include "widgets/DbLookupComboBox.h"
#include "widgets/MessageBox.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>
#include <vector>

namespace BenchRegistration {

bool run(Program& program, const std::function<void(const char*, double)>& print) {
    TDataModule3& module = *program.DataModule3;
    Engine& engine = module.engine();
    const ResultTable tutor = engine.select(QStringLiteral("SELECT min(id) FROM spr WHERE pr_t=1"), {});
    const ResultTable last = engine.select(QStringLiteral("SELECT max(id) FROM proekt"), {});
    program.state.id_t = static_cast<qint32>(tutor.columns[0].integer(0));
    program.state.roles.tutor = true;

    program.Form1->N7->trigger();
    auto* view = program.Form1->findChild<RegistrationView*>(QStringLiteral("sPanel5"));
    for (DbLookupComboBox* list :
         {view->sDBLookupComboBox1, view->sDBLookupComboBox2, view->sDBLookupComboBox3, view->sDBLookupComboBox4})
        list->chooseRow(0);
    MessageBox::takeShown();

    std::vector<double> times;
    bool ok = true;
    for (int k = 0; k < 5 && ok; ++k) {
        const int before = module.ADOQuery8->recordCount();
        view->sMemo1->setPlainText(QStringLiteral("Проект для замера %1").arg(k + 1));
        QElapsedTimer timer;
        timer.start();
        view->sBitBtn5->click();
        QApplication::processEvents();
        times.push_back(BenchFigures::elapsedMs(timer));
        const auto shown = MessageBox::takeShown();
        ok = module.ADOQuery8->recordCount() == before + 1 && shown.size() == 1 &&
             shown[0].text == QStringLiteral("Проект успешно зарегистрирован.");
    }
    view->sBitBtn4->click();
    engine.execute(QStringLiteral("DELETE FROM proekt WHERE id > :p"),
                   {{QStringLiteral("p"), last.columns[0].value(0)}});
    if (!ok)
        return false;
    print("register_ms", BenchFigures::median(times));
    return true;
}

} // namespace BenchRegistration
