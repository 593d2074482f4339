#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include "platform/modules/web_view.h"

class QLabel;
class QStackedWidget;

namespace platform {
class WebViewFrame;
}

// A web page of the backend's or the institution's inside a screen (a report, a form, a voucher):
// the web view in the session's environment, with the settings these pages share (scripts may open
// windows, which go to the owner; no engine error page; an opaque white page whatever the app's
// theme; downloads into the download folder, each named in a snack bar; a thin scroll bar of black
// at half opacity). An address that is not a web address, or a page that cannot be reached or
// answers with an HTTP error, shows a short text instead of a blank view.
class WebPageView final : public QWidget {
    Q_OBJECT
public:
    static inline const QString failedText = QStringLiteral("This page could not be loaded.");
    static inline const QString downloadFailedText = QStringLiteral("The download could not be saved.");

    explicit WebPageView(QWidget* parent = nullptr);

    // The view; nullptr when the web engine cannot be loaded (its frame says so instead).
    platform::WebView* view() const;
    // Loads `address`, which must be a complete http or https address.
    void load(const QString& address);
    // Where downloads go (the user's download folder unless set).
    void setDownloadFolder(const QString& folder);
    // A script of the page's owner, run as the page loads after the one that draws these pages'
    // thin dark scroll bar.
    void setLoadScript(const QString& script);

    // A web page takes the room it is given: its height does not follow its width.
    bool hasHeightForWidth() const override { return false; }
    QSize sizeHint() const override;

    // Whether the failure text is shown in the page's place.
    bool isShowingFailure() const;
    QLabel* failureLabel() const { return m_failure; }

    // The saved file's name, for the snack bar.
    static QString downloadedText(const QString& fileName);

private:
    void showFailure(bool failed);
    void onDownloadFinished(const QString& filePath, bool ok);

    platform::WebViewFrame* m_frame = nullptr;
    QLabel* m_failure = nullptr;
    QStackedWidget* m_stack = nullptr;
};
