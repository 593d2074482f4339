/*
 * Keeps two equal copies of the messages, so the filtered list starts out complete, and notifies
 * once for each replacement or emptying of both.
 */
#include "app/providers/form_requests/message_provider.h"

MessageProvider::MessageProvider()
{
    loadInitialMessages();
}

void MessageProvider::loadInitialMessages()
{
    setMessages(QList<Message>(initialMessageCount));
}

void MessageProvider::setMessages(const QList<Message>& messages)
{
    m_messages = messages;
    m_filteredMessages = messages;
    notifyListeners();
}

void MessageProvider::reset()
{
    m_messages.clear();
    m_filteredMessages.clear();
    notifyListeners();
}
