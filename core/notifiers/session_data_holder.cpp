/*
 * Gives the session-clearing interface its out-of-line virtual destructor.
 */
#include "core/notifiers/session_data_holder.h"

SessionDataHolder::~SessionDataHolder() = default;
