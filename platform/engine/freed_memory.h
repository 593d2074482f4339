#pragma once

namespace platform {

// glibc keeps the pages of large freed blocks for reuse, and each thread that allocated has a heap
// of its own, so the memory of a large answer or of a picture decoded on a worker would stay with
// the process after it is gone. This hands them back to the system once things have been quiet for
// a moment (each call starts the wait again); elsewhere it does nothing.
void releaseFreedMemorySoon();

}
