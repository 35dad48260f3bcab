#include "StartupSequence.h"

#include "DatabaseSettings.h"
#include "Program.h"
#include "widgets/SystemTitle.h"
#include "widgets/Theme.h"

#include <QApplication>
#include <QTextStream>

namespace StartupSequence {

int run(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (DatabaseSettings::helpRequested(arguments)) { // before any window system is needed
        QTextStream(stdout) << DatabaseSettings::helpText();
        return 0;
    }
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
