#pragma once

#include <QString>

namespace platform {

// A folder of the current user's own below the temporary directory (mode 0700), for temporary
// files that other users of the computer must not read or plant. The same folder for the whole
// process, created on first use. A folder of that name that is not the user's own (made by
// someone else, or a link) is never used; a fresh one with a random name takes its place.
QString privateTempDir();

}
