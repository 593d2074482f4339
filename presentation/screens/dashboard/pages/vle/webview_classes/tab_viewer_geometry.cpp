/*
 * Works out where stacked cards sit, how large they are drawn and how dark their shadows are.
 * initialize lays out cardTops, updatePositions shifts the focused card and passes the focus on,
 * and TabViewerFling::advance calls updatePositions once per tick with a shrinking speed. cardTops
 * and focusedIndex carry the state from one call to the next.
 */
#include "presentation/screens/dashboard/pages/vle/webview_classes/tab_viewer_geometry.h"

#include <QtGlobal>

#include <algorithm>

namespace {

constexpr double kSecondCardRest = 10;
constexpr double kLaterCardRest = 20;
// Below this top a card is scaled down; from it on it is drawn at full size.
constexpr double kFullSizeTop = 250;
constexpr double kSmallestScale = 0.85;
constexpr double kShadow = 0.2;
constexpr double kFocusedShadow = 0.15;
constexpr double kFlingDeceleration = 1.5;

}

double TabViewerGeometry::topRest(int index)
{
    if (index <= 0)
        return 0;
    return index == 1 ? kSecondCardRest : kLaterCardRest;
}

double TabViewerGeometry::bottomRest(int index, int cards, double height)
{
    if (index >= cards - 1)
        return height - kLastCardOffset;
    if (index == cards - 2)
        return height - kSecondToLastOffset;
    return height - kEarlierCardOffset;
}

void TabViewerGeometry::initialize(int cards, int currentIndex, double height)
{
    cardTops.clear();
    for (int i = 0; i < cards; ++i)
        cardTops.append(i <= currentIndex ? topRest(i) : bottomRest(i, cards, height));
    // qMax keeps the upper bound at 0 for an empty list, since std::clamp needs low <= high.
    focusedIndex = std::clamp(currentIndex, 0, qMax(0, cards - 1));
}

bool TabViewerGeometry::updatePositions(double dy, double height)
{
    const int n = count();
    if (n == 0)
        return true;
    const int f = std::clamp(focusedIndex, 0, n - 1);
    focusedIndex = f;
    const double top = f > 0 ? cardTops[f] + dy : 0;
    cardTops[f] = top;
    if (f == 0) {
        cardTops[0] = 0;
    } else if (f == 1 && top < kSecondCardRest) {
        // The overshoot is dropped, not passed on: a card at 15 dragged by -30 stops at 10 and
        // card 2 takes the focus. With two cards the focus stays on card 1.
        cardTops[1] = kSecondCardRest;
        focusedIndex = n >= 3 ? 2 : n - 1;
    } else if (f >= 2 && top < kLaterCardRest) {
        cardTops[f] = kLaterCardRest;
        focusedIndex = qMin(f + 1, n - 1);
    } else {
        // Dragged down from its top rest: it goes no lower than where it rests at the foot.
        cardTops[f] = qMin(top, bottomRest(f, n, height));
    }
    // The first card stays at 0, so an upward drag moves card 1 within the same call.
    if (focusedIndex == 0 && dy < 0 && n >= 2) {
        focusedIndex = 1;
        cardTops[1] += dy;
    }
    return focusedIndex == 0 || (focusedIndex == n - 1 && cardTops[focusedIndex] <= kLaterCardRest);
}

void TabViewerGeometry::dropCards(int cards)
{
    cards = qMax(0, cards);
    // Going from 5 entries to 3, gone is 2 and indexes 2 and 3 are removed. With no cards left the
    // start would be -1, hence the separate clear().
    const int gone = count() - cards;
    if (gone <= 0)
        return;
    // From just before the last entry, so the card at the front keeps its place.
    if (cards == 0)
        cardTops.clear();
    else
        cardTops.remove(count() - 1 - gone, gone);
    focusedIndex = std::clamp(focusedIndex - 1, 0, qMax(0, cards - 1));
    if (cardTops.size() == 1)
        cardTops[0] = 0;
}

void TabViewerGeometry::addCard(double height)
{
    const int n = count() + 1;
    cardTops.append(bottomRest(n - 1, n, height));
}

double TabViewerGeometry::scaleFor(double top)
{
    // Top 0 gives 0.85 and top 20 gives 0.93; the cap of 1 is reached at 37.5.
    if (top < kFullSizeTop)
        return qMin(1.0, top / kFullSizeTop + kSmallestScale);
    return 1.0;
}

double TabViewerGeometry::shadowOpacity(int index) const
{
    const int n = count();
    if (index == focusedIndex && index != 0 && index != n - 1)
        return kFocusedShadow;
    // A fourth or later card lying at 20 casts no shadow unless it has the focus.
    if (index <= 2 || cardTops.value(index) > kLaterCardRest)
        return kShadow;
    return 0;
}

TabViewerFling TabViewerFling::fromSpeed(double pixelsPerSecond)
{
    TabViewerFling fling;
    // At 62.5 ticks a second, 1000 pixels per second becomes 16 per tick, which runs out after 11
    // moves.
    fling.velocity = pixelsPerSecond / (1000.0 / kTickMs);
    fling.step = fling.velocity > 0 ? -kFlingDeceleration : kFlingDeceleration;
    return fling;
}

bool TabViewerFling::running() const
{
    return step < 0 ? velocity > 0 : velocity < 0;
}

bool TabViewerFling::advance(TabViewerGeometry& geometry, double height)
{
    if (geometry.count() == 0 || !running())
        return false;
    const bool stop = geometry.updatePositions(velocity, height);
    velocity += step;
    return !stop;
}
