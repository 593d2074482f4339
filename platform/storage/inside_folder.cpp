#include "platform/storage/inside_folder.h"

#include <QDir>
#include <QFileInfo>

namespace platform {

bool isInsideFolder(const QString& path, const QString& folder)
{
    if (folder.isEmpty() || path.isEmpty() || QDir::isRelativePath(path))
        return false;
    const QString root = QFileInfo(folder).canonicalFilePath();
    if (root.isEmpty())
        return false;
    const QFileInfo file(path);
    QString resolved = file.canonicalFilePath();
    if (resolved.isEmpty()) {
        // A link that leads nowhere may lead anywhere once its target appears.
        if (file.isSymLink())
            return false;
        // Not there yet: where it would be is its folder's place, with that folder's links and ".."
        // resolved. A name of "." or ".." is a folder, not a new file.
        const QString name = file.fileName();
        if (name.isEmpty() || name == u"." || name == u"..")
            return false;
        const QString parent = file.absoluteDir().canonicalPath();
        if (parent.isEmpty())
            return false;
        resolved = parent + u'/' + name;
    }
    const QString prefix = root.endsWith(u'/') ? root : root + u'/';
    return resolved.size() > prefix.size() && resolved.startsWith(prefix);
}

}
