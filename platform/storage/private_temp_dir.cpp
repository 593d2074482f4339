/*
 * Picks one folder for the process's temporary files and remembers it. makeFolder() creates or
 * reuses a folder with a fixed name, accepts it only if isOwnFolder() agrees, and otherwise falls
 * back to a randomly named one.
 */
#include "platform/storage/private_temp_dir.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTemporaryDir>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

Q_LOGGING_CATEGORY(lcPrivateTemp, "velmora.platform.temp")

namespace platform {

namespace {

constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

QString ownName()
{
#ifdef Q_OS_UNIX
    return QStringLiteral("velmora-%1").arg(::getuid());
#else
    return QStringLiteral("velmora"); // the temporary directory is the user's own already
#endif
}

bool isOwnFolder(const QString& path)
{
    const QFileInfo info(path);
    // isDir() follows links, so a link to a folder would pass without the second test.
    if (!info.isDir() || info.isSymLink())
        return false;
#ifdef Q_OS_UNIX
    if (info.ownerId() != ::getuid())
        return false;
#endif
    return true;
}

QString makeFolder()
{
    const QDir base(QDir::tempPath());
    const QString path = base.filePath(ownName());
    // mkdir with permissions creates it private from the first moment.
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        base.mkdir(ownName(), kOwnerOnly);
    if (isOwnFolder(path)) {
        // On Unix, Qt reports the current user's rights in the User flags as well as the Owner
        // ones; they are masked out so that a folder with mode 0700 compares equal.
        if ((QFile::permissions(path) & ~QFile::Permissions(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser))
            != kOwnerOnly)
            QFile::setPermissions(path, kOwnerOnly);
        return path;
    }
    qCWarning(lcPrivateTemp).noquote() << path << "is not this user's own folder; using a new one";
    QTemporaryDir fresh(base.filePath(ownName() + QStringLiteral("-XXXXXX")));
    fresh.setAutoRemove(false);
    // Empty when no folder could be made; privateTempDir() then keeps that answer for the whole
    // run.
    return fresh.isValid() ? fresh.path() : QString();
}

}

QString privateTempDir()
{
    static const QString path = makeFolder();
    return path;
}

}
