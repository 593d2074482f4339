#pragma once

// glibc keeps the pages of large freed blocks for reuse, so the memory of a large answer would
// stay with the process after it is gone. This hands them back to the system once things have
// been quiet for a moment (each call starts the wait again); elsewhere it does nothing.
void releaseFreedMemorySoon();
