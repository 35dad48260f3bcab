#include "StartupSequence.h"

#include "Program.h"
#include "widgets/SystemTitle.h"
#include "widgets/Theme.h"

#include <QApplication>

namespace StartupSequence {

int run(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ocenki"));
    QApplication::setApplicationDisplayName(SystemTitle::application);
    Theme::apply(app);
    Program program;
    switch (program.start()) {
    case Program::Outcome::Failed:
        return 1;
    case Program::Outcome::Ended:
        return 0;
    case Program::Outcome::SignedIn:
        break;
    }
    return app.exec();
}

} // namespace StartupSequence
