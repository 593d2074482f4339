#include "core/api/freed_memory.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#ifdef __GLIBC__
#include <malloc.h>

namespace {

// After a large answer, the heap's free memory goes back to the system once things are quiet.
constexpr int kReleaseMemoryDelayMs = 200;

}
#endif

void releaseFreedMemorySoon()
{
#ifdef __GLIBC__
    static QPointer<QTimer> timer;
    if (!timer) {
        timer = new QTimer(QCoreApplication::instance());
        timer->setSingleShot(true);
        timer->setInterval(kReleaseMemoryDelayMs);
        QObject::connect(timer, &QTimer::timeout, [] { malloc_trim(0); });
    }
    timer->start();
#endif
}
