#include "platform/engine/freed_memory.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#ifdef __GLIBC__
#include <malloc.h>

namespace {

// The heaps' free memory goes back to the system once things are quiet.
constexpr int kReleaseMemoryDelayMs = 200;

}
#endif

namespace platform {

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

}
