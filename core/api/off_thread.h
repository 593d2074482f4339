#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QtConcurrent>

#include <QCoroTask>

#include <type_traits>

#include "core/api/owned_wait.h"

// Answers from this size on are decoded, and their records read, on a worker thread: the window
// keeps painting meanwhile. Below it the hop to a worker costs more than the work.
inline constexpr qsizetype kLargeBodyBytes = 256 * 1024;

// Runs `work` on a worker of the global thread pool and ends with its result. The wait belongs to
// `owner`: when the owner goes first, it ends with RequestDropped, so nothing runs on in an object
// that is gone (the work finishes unseen). `work` must touch nothing that the GUI thread uses meanwhile.
template <typename Work> QCoro::Task<std::invoke_result_t<Work>> offThread(QObject* owner, Work work)
{
    using Result = std::invoke_result_t<Work>;
    auto* watcher = new QFutureWatcher<Result>(owner);
    watcher->setFuture(QtConcurrent::run(std::move(work)));
    co_await OwnedWait(owner, watcher, &QFutureWatcherBase::finished);
    Result result = watcher->result();
    watcher->deleteLater();
    co_return result;
}

// The same for a body of `bytes` bytes: on a worker when it is large, at once otherwise.
template <typename Work>
QCoro::Task<std::invoke_result_t<Work>> offThreadIfLarge(QObject* owner, qsizetype bytes, Work work)
{
    if (bytes < kLargeBodyBytes)
        co_return work();
    co_return co_await offThread(owner, std::move(work));
}
