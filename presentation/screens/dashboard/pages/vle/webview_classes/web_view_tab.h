#pragma once

#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <QCoroTask>

#include <memory>
#include <optional>

#include "app/providers/vle/web_view_model.h"
#include "platform/modules/web_view.h"
#include "presentation/screens/dashboard/pages/vle/webview_classes/tab_load_state.h"

class BrowserModel;
class NavigationPolicy;
class SwitcherPicture;
class TabDownloads;

// The view of one tab of the browser: it shows the page of one of the browser model's tab records
// and keeps that record up to date. The screen that shows the tabs makes one for each record and
// owns it; the model owns the record. A record that goes first (every tab closed at once, a
// logout) takes its view along: the view lets go of the page and is deleted from the event loop.
//
// The engine view is made the first time the tab is shown, so a tab that is never looked at costs
// no page. The tab keeps its record up to date from the view and copies it into the browser's
// current-tab record while it is the current tab; a navigation that was refused is none of the
// page's and changes nothing of it. Every navigation is put to the browser's NavigationPolicy
// once, and the view obeys its answer: the portal's logout and login addresses end the browser,
// links of other programs' schemes are offered to the system only when the student agrees (one
// question at a time: what a page asks meanwhile is refused). The tab takes its picture for the
// switcher once the page has drawn itself after a load. The tab also answers log-in, permission and new-window
// requests, and hands the files a page offers to a FileDownload.
class WebViewTab final : public QWidget {
    Q_OBJECT
public:
    WebViewTab(WebViewModel& model, QWidget* parent);
    ~WebViewTab() override;

    // Null once the record has gone.
    WebViewModel* model() const { return m_model; }
    // The engine view once the tab has been shown, else nullptr.
    platform::WebView* controller() const { return m_controller; }

    // Whether `current` (the browser's current-tab record) is this tab's.
    bool isCurrentTab(const WebViewModel& current) const;

    // Asks for a user name and password for `challenge`: true for Ok, false for Cancel or any
    // other way out. What was typed stays in the tab for its next dialog.
    QCoro::Task<bool> createHttpAuthDialog(platform::WebAuthChallenge challenge);
    const QString& authUserName() const { return m_userName; }
    const QString& authPassword() const { return m_password; }

    void pauseAll();
    void resumeAll();

    // The switcher opens over this tab, which is still on screen: its card shows the page as the
    // student leaves it (the picture after the load can be from before the page drew itself on a
    // slow machine, and the page can have changed since; once hidden, the view pictures nothing).
    void pictureForTheSwitcher();

    // The files the page offers.
    TabDownloads& downloads() const { return *m_downloads; }

    // The engine's user agent for the browser's pages.
    static QString userAgent();

Q_SIGNALS:
    // The engine view was made and set up (tests and the browser screen wait on it).
    void controllerCreated(platform::WebView* controller);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void createController();
    void applySettings();
    void refreshCurrent();
    void requestFocus();
    BrowserModel& browser() const;

    bool decideNavigation(const platform::WebNavigation& navigation);
    void onLoadingChanged(const platform::WebLoadingInfo& info);
    void onLoadStarted(const QUrl& address);
    // `errorPage`: the load that ended was the tab's own error page.
    QCoro::Task<> onLoadStopped(bool errorPage);
    void onLoadFailed(const platform::WebLoadingInfo& info);
    void onWindowRequested(platform::WebWindowRequest& request);
    void onWindowCloseRequested();
    QCoro::Task<> onAuthenticationRequired(platform::WebAuthChallenge challenge);
    void onCertificateRejected(const platform::WebCertificateError& error);
    QCoro::Task<> onPermissionRequested(QUrl origin, platform::WebPermission permission);
    QCoro::Task<> offerToSystem(QUrl url);
    // The switcher's picture of the page, when one is due.
    void takeDueScreenshot();

    // Leaves the browser for a fresh dashboard on its Home tab.
    static QCoro::Task<> exitBrowser(QPointer<WebViewTab> tab);

    void onRecordGone();

    QPointer<WebViewModel> m_model;
    // The engine's id of the window the tab was opened for, if any (see the destructor).
    std::optional<qint64> m_windowId;
    QPointer<platform::WebView> m_controller;
    std::unique_ptr<NavigationPolicy> m_policy;
    bool m_windowClosed = false;
    bool m_exiting = false;
    bool m_windowAdopted = false;
    TabLoadState m_load;
    // An "open in another application" question (or the look-up before it) is under way.
    bool m_askingForAnotherProgram = false;
    SwitcherPicture* m_picture;
    TabDownloads* m_downloads;
    QString m_userName;
    QString m_password;
};
