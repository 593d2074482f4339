#pragma once

// A provider that is not a MyChangeNotifier but still holds something of the signed-in student
// (a list fetched for them, a form they filled, a photo they took). Logout calls
// clearSessionData() so that nothing of theirs is left for the next student on a shared computer.
// It clears data only; settings of the app (theme, window size) stay.
class SessionDataHolder {
public:
    virtual ~SessionDataHolder();
    virtual void clearSessionData() = 0;
};
