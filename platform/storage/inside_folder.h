#pragma once

#include <QString>

namespace platform {

// Whether `path` names a file below `folder` (in it or in one of its sub-folders; the folder itself
// is not below itself), as the file system resolves both: symbolic links are followed and "." and
// ".." taken as they lead, so a link inside that points elsewhere, or a path that climbs out, is
// outside. A file that does not exist yet is placed by its folder, which must exist. False when
// `folder` is empty or does not exist, for a relative `path` and for a link that leads nowhere.
bool isInsideFolder(const QString& path, const QString& folder);

}
