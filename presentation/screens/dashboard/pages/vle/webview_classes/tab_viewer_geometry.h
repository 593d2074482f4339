#pragma once

#include <QList>

// Where the tab switcher's cards rest and how a drag moves them, as plain values: the switcher
// widget only paints what this says. Positions are logical pixels from the top of the switcher's
// body; `height` is the body's height.
//
// The cards up to the focused one lie stacked at the top (tops 0, 10 and 20 for every later one);
// those after it rest at the foot, the last lowest. An upward drag pushes the focused card up to
// its top rest and then hands the drag to the next card.
struct TabViewerGeometry {
    // How far above the foot a card after the current one rests: the last card, the second to last,
    // every earlier one. Later cards rest lower, and each leaves its title bar in sight.
    static constexpr double kLastCardOffset = 60;
    static constexpr double kSecondToLastOffset = 120;
    static constexpr double kEarlierCardOffset = 180;

    QList<double> cardTops;
    // The card a drag moves.
    int focusedIndex = 0;

    int count() const { return int(cardTops.size()); }

    // The first layout: the cards up to `currentIndex` at their top rests, the later ones at the foot.
    void initialize(int cards, int currentIndex, double height);
    // Moves the stack by `dy` (negative: up). True when a fling should stop here: the drag is back at
    // the first card, or the last card lies at its top rest.
    bool updatePositions(double dy, double height);
    // The tabs went down to `cards`: the entries just before the last one go, the last stays.
    void dropCards(int cards);
    // A tab was added while the switcher shows: its card starts at the foot.
    void addCard(double height);

    // The top edge of card `index` at rest at the top of the stack.
    static double topRest(int index);
    // The top edge of card `index` of `cards` at rest at the foot.
    static double bottomRest(int index, int cards, double height);
    // The card's scale about its top centre: cards near the top of the stack shrink into the distance.
    static double scaleFor(double top);
    // The black shadow's opacity around card `index`.
    double shadowOpacity(int index) const;
};

// The fling after a drag: a speed in pixels per 16-ms tick that each tick brings 1.5 closer to 0.
struct TabViewerFling {
    static constexpr int kTickMs = 16;

    double velocity = 0; // pixels per tick
    double step = 0;

    // A fling at `pixelsPerSecond` (negative: up).
    static TabViewerFling fromSpeed(double pixelsPerSecond);
    // Whether the speed is still on the side of 0 it started on; a speed of 0 is not.
    bool running() const;
    // One tick: moves `geometry` by the speed and slows down. False when the fling is over (before
    // this tick's move when it had already run out, after it when the move ended it).
    bool advance(TabViewerGeometry& geometry, double height);
};
