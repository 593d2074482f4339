#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <memory>

#include "core/data/session_guard.h"

class QNetworkCookieJar;

// The download of a file that a page offers: fetched with the page's cookies (each request taking
// those of its own host, redirects followed one hop at a time), kept in the documents folder beside
// the student's own files (never over one) under the server's name for it or the last part of its
// address, and offered in the save dialog. A document the page made itself (a "blob:" or "data:"
// address) only the engine can read: the engine writes it into the documents folder, and it is
// offered from there the same way. A failure is said in a snack bar, "Failed to download file: "
// and why. A logout while it is on its way ends it: what comes after is neither kept nor offered,
// and nothing is said over the next student's screen.
class FileDownload {
public:
    // `cookies` are a copy of the page's (taken now: the page may go on meanwhile); `context` is the
    // tab the snack bar and the dialog belong to while it exists, `fallback` where they go once it
    // has gone.
    FileDownload(QString address, std::unique_ptr<QNetworkCookieJar> cookies, QString userAgent,
        QPointer<QWidget> context, QPointer<QWidget> fallback);
    ~FileDownload();
    FileDownload(const FileDownload&) = delete;
    FileDownload& operator=(const FileDownload&) = delete;

    // Fetches the file at the address (a web address) and offers it.
    QCoro::Task<> run();
    // Offers the file that the engine wrote (`written`) or failed to write at `localPath`.
    QCoro::Task<> offerWritten(QString localPath, bool written);

    // Where the engine is to write a document a page made, offered under `suggestedName` (the
    // engine's name for it): a free path in the documents folder.
    static QString pathForEngine(const QString& suggestedName);

private:
    // The tab while it is there, else the fallback; nullptr when both have gone or the session has
    // ended.
    QWidget* context() const;
    void fail(const QString& why) const;
    // The save dialog for `bytes`, kept already at `localPath`.
    QCoro::Task<> offer(QByteArray bytes, QString localPath);

    QString m_address;
    std::unique_ptr<QNetworkCookieJar> m_cookies;
    QString m_userAgent;
    QPointer<QWidget> m_context;
    QPointer<QWidget> m_fallback;
    SessionGuard m_session; // the session the download was started in
};
