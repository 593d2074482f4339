/*
 * Emits changed(); directly connected listeners have run when notifyListeners() returns.
 */
#include "platform/ui/change_notifier.h"

namespace platform {

void ChangeNotifier::notifyListeners()
{
    Q_EMIT changed();
}

}
