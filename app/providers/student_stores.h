#pragma once

#include <QStringList>

// What the program keeps of a signed-in student beyond the providers' memory, each store listed once
// (student_stores.cpp) with how a logout removes it. The logout (AppProvider::logout) runs the whole
// list whether or not the screen or provider that wrote a store was created in this run, so that a
// student signed in by an earlier run leaves nothing either. Nothing of it waits on the network.
//
// What is not the student's stays: the onboarding and tutorial flags, the remembered sign-in where
// Remember Me asked for it, this computer's device identity, the theme, and the downloads the
// student saved.
namespace StudentStores {

// The student's preference keys that the list removes; the login state (record, token, signed-in
// and welcome-video-watched flags, student id) is SharedPreferencesHelper::clearLoginData()'s,
// which the logout awaits after the list, through the preference provider so that its listeners
// hear of it.
QStringList preferenceKeys();

// Runs the list.
void forgetAll();

// The popups' preloaded media (open clips, resolved links, a warm web view) are held by the screens
// that play them, and only in memory: the first time they keep something they hand over how to drop
// it, which the list calls in its place. Until then there is nothing to drop.
void setPopupMediaClear(void (*clear)());

}
