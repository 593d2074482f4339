/*
 * Empties both message lists at logout, without notifying any listener.
 */
#include "app/providers/chat_provider.h"

void ChatProvider::reset()
{
    m_groupMessages.clear();
    m_messages.clear();
}
