#pragma once

#include <QString>

#include <QCoroTask>

#include <optional>

class QWidget;

// The dashboard popups: preparing them in the background and showing them one after another.
class PopupManager {
public:
    PopupManager() = delete;

    // Prepares the active popups in the background; returns at once.
    static void preload();
    // Shows the active popups over the dashboard `context`, one dialog after another (forms first);
    // ends when the last one is closed, or early once the dashboard is covered or gone. A call while
    // a run is on only prepares.
    static QCoro::Task<> showAll(const QWidget* context);
    // Whether `context` exists and its page is the one on top of its navigator (and so on outwards).
    static bool isOnTop(const QWidget* context);
    // Whether a run of showAll() is on.
    static bool isShowing();
    // Opens the web form at `url` in a full-window dialog titled `title`; ends when it is closed.
    // An address that is not http or https opens nothing (it comes from the backend).
    static QCoro::Task<> openForm(const QWidget* context, QString url, QString title);
    // The trimmed `address` when a form may be opened there (a complete http or https address);
    // otherwise nothing, with a line saying why.
    static std::optional<QString> formAddress(const QString& address);

    // Opens a popup's link in the system's browser, when it is a web address (http or https: the
    // link comes from the backend) that the system can open. Never fails.
    static QCoro::Task<> openLink(QString link);
};
