#pragma once

#include <QUrl>

#include <optional>

// Whose load a tab's main frame is going through, which every signal of the tab's engine view asks
// before it writes to the tab's record: the page's own load, a navigation that was refused (the
// engine still reports steps for it, which are none of the page's), or the tab's own error page
// (which must not undo what the failure set). Each load of the page gets a number of its own, so
// that what a step awaited is dropped when a later load has begun meanwhile.
class TabLoadState {
public:
    enum class Phase {
        Idle, // nothing under way
        Page, // the page's own load
        Refused, // steps of a refused navigation's load
        ErrorPage, // the tab's own error page, asked for or loading
    };

    Phase phase() const { return m_phase; }
    // Counts the loads of the page and of its error page.
    quint64 generation() const { return m_generation; }

    // The navigation decision on a main-frame address: a refused address's load steps are passed
    // over, before or after the decision (the engine reports a start for some of them first).
    void decided(const QUrl& address, bool allowed);
    // A main-frame load began at `address`; `showable` says whether the engine shows its scheme at
    // all (a link of another program's scheme is never loaded in a tab). The phase it is in now.
    Phase started(const QUrl& address, bool showable);
    // The main frame's load ended (loaded, stopped or failed): the phase that ended, Idle now.
    Phase ended();
    // The tab's error page is being loaded for a failure: its steps are its own.
    void errorPageAsked();

    // Whether the engine's progress is the page's (not that of a refused navigation's load).
    bool progressIsThePage() const { return m_phase != Phase::Refused; }
    // Whether the view's address and title are the page's (not the error page's).
    bool addressIsThePage() const { return m_phase != Phase::ErrorPage; }

private:
    Phase m_phase = Phase::Idle;
    quint64 m_generation = 0;
    std::optional<QUrl> m_refused;
};
