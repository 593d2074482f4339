#pragma once

// A message of a one-to-one chat; nothing fills or reads one yet.
class ChatMessage { };
