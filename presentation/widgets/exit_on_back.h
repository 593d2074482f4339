#pragma once

class QWidget;

// For the screens a student cannot go back from (splash, login): once `page` is shown in a
// navigator, a back request that would pop its route is refused; the window stays as it is.
void refuseBackNavigation(QWidget* page);
