/*
 * Makes a path unwritable and undoes that in the destructor. As root it sets the immutable
 * attribute with chattr, and immutable_ records this so the destructor runs "chattr -i". Otherwise
 * it sets the permission bits, and the destructor adds the owner's write bits back. When the
 * constructor failed, the destructor does nothing.
 */
#include "Unwritable.h"

#include <QFile>
#include <QProcess>

#include <unistd.h>

Unwritable::Unwritable(const QString& path) : path_(path) {
    if (geteuid() == 0) {
        QProcess chattr;
        chattr.start(QStringLiteral("chattr"), {QStringLiteral("+i"), path_});
        // Success needs chattr to start, finish normally and exit with code 0; stderr becomes the
        // skip reason otherwise.
        ok_ = chattr.waitForFinished() && chattr.exitStatus() == QProcess::NormalExit && chattr.exitCode() == 0;
        immutable_ = ok_;
        if (!ok_)
            reason_ = QStringLiteral("chattr +i is not allowed here: ") +
                      QString::fromLocal8Bit(chattr.readAllStandardError()).trimmed();
        return;
    }
    // Sets exactly these bits, so group and other bits go; execute stays so that a folder can
    // still be entered and listed.
    QFile::Permissions read = QFile::ReadOwner | QFile::ReadUser | QFile::ExeOwner | QFile::ExeUser;
    ok_ = QFile::setPermissions(path_, read);
    if (!ok_)
        reason_ = QStringLiteral("cannot change the permissions of ") + path_;
}

Unwritable::~Unwritable() {
    if (!ok_)
        return;
    if (immutable_) {
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path_});
        return;
    }
    // Adds write for the owner to whatever permissions the path has at that moment.
    QFile::setPermissions(path_, QFile::permissions(path_) | QFile::WriteOwner | QFile::WriteUser);
}
