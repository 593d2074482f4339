#pragma once

#include <QList>

#include "core/notifiers/my_change_notifier.h"
#include "core/models/chat_message.h"
#include "core/models/group_chat_msg.h"

// The chat's state: two message lists that nothing fills yet.
class ChatProvider final : public MyChangeNotifier {
    Q_OBJECT
public:
    ChatProvider() = default;

    const QList<GroupChatMsg>& groupMessages() const { return m_groupMessages; }
    const QList<ChatMessage>& messages() const { return m_messages; }

    // Logout: both lists empty again.
    void reset() override;

private:
    QList<GroupChatMsg> m_groupMessages;
    QList<ChatMessage> m_messages;
};
