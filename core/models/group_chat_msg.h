#pragma once

// A message of a group chat; nothing fills or reads one yet.
class GroupChatMsg { };
