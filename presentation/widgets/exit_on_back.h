#pragma once

#include "platform/ui/route.h"

class QWidget;

// Binds `willPop` to the route of `page` the first time the page is shown (a route exists only
// once the navigator has built the page): every request to close it, the back keys and the back
// buttons through the navigator's maybePop, asks it first.
void bindWillPop(QWidget* page, platform::Route::WillPop willPop);

// For the screens a student cannot go back from (splash, login): once `page` is shown in a
// navigator, a back request that would pop its route is refused; the window stays as it is.
void refuseBackNavigation(QWidget* page);
