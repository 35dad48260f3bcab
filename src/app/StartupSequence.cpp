/*
 * Runs the program from the command line. The arguments are read before any QApplication exists,
 * and a help or version request writes its text to standard output and exits with 0. Otherwise the
 * application, its theme and the Program start-up are built. A failed start-up exits with 1 and an
 * ended one with 0; only a successful sign-in enters the event loop.
 */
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
    QCoreApplication::setApplicationName(QStringLiteral("ocenki")); // names the user's settings folder
    // Help and version are answered before any window system is needed.
    switch (DatabaseSettings::request(arguments)) {
    case DatabaseSettings::Request::Help:
        QTextStream(stdout) << DatabaseSettings::helpText(arguments);
        return 0;
    case DatabaseSettings::Request::Version:
        QTextStream(stdout) << DatabaseSettings::versionText();
        return 0;
    case DatabaseSettings::Request::Run:
        break;
    }
    // The window system is started only for a real run, so help and version also work where no
    // display is available.
    QApplication app(argc, argv);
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
    // The event loop's exit code becomes the program's exit code.
    return app.exec();
}

} // namespace StartupSequence
