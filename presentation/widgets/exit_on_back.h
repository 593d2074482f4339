#pragma once

class QWidget;

// For the screens a student cannot go back from (splash, login): once `page` is shown in a
// navigator, a back request that would pop its route is refused and the app asks the platform to
// close the application instead.
void refuseBackNavigation(QWidget* page);
