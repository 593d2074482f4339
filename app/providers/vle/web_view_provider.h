#pragma once

#include <QString>

#include <QCoroTask>

#include "core/notifiers/session_data_holder.h"
#include "platform/ui/change_notifier.h"

// The learning environment's start address, fetched on its own. Created on its first lookup,
// doing nothing; nothing shows the address.
class WebViewProvider final : public platform::ChangeNotifier, public SessionDataHolder {
    Q_OBJECT
public:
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
