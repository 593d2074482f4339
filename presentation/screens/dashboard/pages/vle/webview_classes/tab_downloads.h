#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUrl>

#include <QCoroTask>

class QWidget;

namespace platform {
class WebView;
}

// The files a tab's page offers, each handed to a FileDownload: a web address's file is fetched
// with the page's cookies; a document the page made itself only the engine can read, which writes
// it into the documents folder for the same offer. The snack bar and the save dialog belong to the
// tab while it is there.
class TabDownloads final : public QObject {
    Q_OBJECT
public:
    explicit TabDownloads(QWidget& tab);

    // Takes over the downloads the page of `view` starts.
    void attach(platform::WebView& view);

    // Fetches the file at `address` with the page's cookies into the documents folder (never over a
    // file there) and offers it in the save dialog; a failure shows a snack bar.
    QCoro::Task<> downloadFile(QString address);
    // The names and values of the engine's cookies for `url`; empty without a view.
    QList<QPair<QString, QString>> getCookiesForUri(const QUrl& url) const;

private:
    // Offers the document of a page's that the engine wrote (or failed to write) at `path`.
    QCoro::Task<> offerEngineDownload(QString path, bool written);

    QWidget& m_tab;
    QPointer<platform::WebView> m_view;
    // Where the engine is writing the documents the page made, for the offer once written.
    QSet<QString> m_engineDownloads;
};
