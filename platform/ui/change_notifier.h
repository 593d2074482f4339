#pragma once

#include <QObject>

namespace platform {

// State that tells its listeners when it changed. Listening is one connection to changed():
//   connect(&provider, &ChangeNotifier::changed, this, &AttendancePage::refresh);
class ChangeNotifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void notifyListeners();

Q_SIGNALS:
    void changed();
};

}
