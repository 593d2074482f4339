#pragma once

#include <QList>

#include "core/models/forms/message.h"
#include "core/notifiers/my_change_notifier.h"

// The messages of the Inquiry area, with their filtered list. No screen shows them yet; the list
// starts with its 41 empty messages and logout empties it.
class MessageProvider final : public MyChangeNotifier {
    Q_OBJECT
public:
    static constexpr int initialMessageCount = 41;

    MessageProvider();

    const QList<Message>& messages() const { return m_messages; }
    const QList<Message>& filteredMessages() const { return m_filteredMessages; }

    // Both lists become `messages`; notifies.
    void setMessages(const QList<Message>& messages);

    // Logout: no messages; notifies.
    void reset() override;

private:
    void loadInitialMessages();

    QList<Message> m_messages;
    QList<Message> m_filteredMessages;
};
