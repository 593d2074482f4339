#pragma once

#include <QString>

#include <QCoroTask>

#include "app/providers/my_change_notifier.h"

// The learning environment's start address, fetched once more on its own when the provider is
// created. Nothing shows it.
class WebViewProvider final : public platform::ChangeNotifier, public SessionDataHolder {
    Q_OBJECT
public:
    // Starts getUrl.
    WebViewProvider();

    // The last deciphered address; empty until one arrived.
    const QString& url() const { return m_url; }

    // Fetches and deciphers the address; notifies when one arrived, and when signed out (nothing
    // is asked then). A failure keeps the address it had.
    QCoro::Task<> getUrl();

    // Logout: the address is forgotten; no notification.
    void clearSessionData() override;

private:
    QString m_url;
};
