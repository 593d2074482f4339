#pragma once

#include <QString>

#include <QCoroTask>

class QWidget;

// The dashboard popups: preparing them in the background and showing them one after another. Until
// the popups land it shows nothing and only records its calls.
class PopupManager {
public:
    PopupManager() = delete;

    // Prepares the active popups in the background; returns at once.
    static void preload(const QWidget* context);
    // Shows the active popups one after another; ends when the last one is closed.
    static QCoro::Task<> showAll(const QWidget* context);

    // Opens a popup's link in the system's browser, when it is a web address (http or https: the
    // link comes from the backend) that the system can open. Never fails.
    static QCoro::Task<> openLink(QString link);
};
