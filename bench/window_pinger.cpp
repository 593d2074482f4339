/*
 * Measures how long windows take to answer _NET_WM_PING, over an X connection of its own. After
 * connect() and addWindow(), start() runs a thread that sends each window a numbered ping every
 * period and matches the answers, which come back through the root window, by that number.
 * Finished pings gather in m_pings, under the mutex, with their wait and whether they were
 * answered. The list of windows has no lock and the thread rewrites it, so windows must be added
 * before start().
 */
#include "window_pinger.h"

#include <xcb/xcb.h>

#include <poll.h>

#include <cstdlib>
#include <cstring>
#include <map>

#include "bench_support.h"

namespace {

xcb_atom_t internAtom(xcb_connection_t* c, const char* name)
{
    // The 0 asks the server to create the atom if no client has yet, so a missing reply is the
    // only way to get XCB_ATOM_NONE.
    auto* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// The 32-bit values of a window's property (empty when it has none).
QList<quint32> cardinals(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
{
    QList<quint32> out;
    // The limit of 64 counts 32-bit units, so at most 64 values are read.
    auto* reply = xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, 64), nullptr);
    if (reply && reply->format == 32) {
        const auto* values = static_cast<const quint32*>(xcb_get_property_value(reply));
        // The length is in bytes: 12 bytes give three values.
        for (int i = 0; i < xcb_get_property_value_length(reply) / 4; ++i)
            out << values[i];
    }
    std::free(reply);
    return out;
}

}

// Owns the connection. The destructor of WindowPinger joins the thread before this member is
// destroyed, so run() never uses a closed connection.
struct WindowPinger::Connection {
    xcb_connection_t* c = nullptr;
    xcb_window_t root = 0;
    xcb_atom_t protocols = 0;
    xcb_atom_t ping = 0;
    xcb_atom_t pid = 0;

    ~Connection()
    {
        if (c)
            xcb_disconnect(c);
    }
};

WindowPinger::WindowPinger()
    : m_x(std::make_unique<Connection>())
{ }

WindowPinger::~WindowPinger()
{
    stop();
}

bool WindowPinger::connect()
{
    int screen = 0;
    m_x->c = xcb_connect(nullptr, &screen);
    // xcb_connect returns an object even when it fails, so the error has to be asked for; a null
    // check would not show it.
    if (xcb_connection_has_error(m_x->c))
        return false;
    // xcb_connect wrote the number of the display's default screen into `screen`; the iterator is
    // stepped that many times to reach its root.
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_x->c));
    for (int i = 0; i < screen; ++i)
        xcb_screen_next(&it);
    m_x->root = it.data->root;
    m_x->protocols = internAtom(m_x->c, "WM_PROTOCOLS");
    m_x->ping = internAtom(m_x->c, "_NET_WM_PING");
    m_x->pid = internAtom(m_x->c, "_NET_WM_PID");
    // The answers are sent to the root window, for the clients that listen to its structure or
    // redirect its substructure (Qt's mask; other toolkits send them to the substructure's
    // listeners, whom a window manager's redirect would leave out, so both are heard).
    const quint32 mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_x->c, m_x->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(m_x->c);
    return true;
}

// Looks through the root's direct children for the first that carries this process id, lists the
// ping among its protocols and is viewable. Gives 0 when none does, which callers take as "not
// there yet".
quint32 WindowPinger::findWindowOf(qint64 pid) const
{
    xcb_connection_t* c = m_x->c;
    quint32 found = 0;
    auto* tree = xcb_query_tree_reply(c, xcb_query_tree(c, m_x->root), nullptr);
    if (!tree)
        return 0;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i) {
        const xcb_window_t w = children[i];
        if (!cardinals(c, w, m_x->pid, XCB_ATOM_CARDINAL).contains(quint32(pid)))
            continue;
        if (!cardinals(c, w, m_x->protocols, XCB_ATOM_ATOM).contains(m_x->ping))
            continue;
        auto* attributes = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
        if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE)
            found = w;
        std::free(attributes);
    }
    std::free(tree);
    return found;
}

// The process id is kept so that run() can find a successor when the window goes. A window's place
// in this list is the index its pings carry.
void WindowPinger::addWindow(quint32 window, qint64 pid)
{
    m_windows << Target { window, pid };
}

bool WindowPinger::exists(quint32 window) const
{
    // A destroyed window gives an error in place of a reply, so the pointer is null and the answer
    // is false; an unmapped window counts as gone too.
    auto* attributes = xcb_get_window_attributes_reply(m_x->c, xcb_get_window_attributes(m_x->c, window), nullptr);
    const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(attributes);
    return viewable;
}

void WindowPinger::start(int periodMs)
{
    m_running = true;
    m_thread = std::thread([this, periodMs] { run(periodMs); });
}

void WindowPinger::stop()
{
    // Only the call that turns the flag off joins, so stop() may be called twice or without
    // start().
    if (!m_running.exchange(false))
        return;
    m_thread.join();
}

QList<WindowPinger::Ping> WindowPinger::pings() const
{
    std::lock_guard lock(m_mutex);
    return m_pings;
}

void WindowPinger::run(int periodMs)
{
    xcb_connection_t* c = m_x->c;
    // Pings under way by their number (the message's time field carries it): target, sent.
    std::map<quint32, std::pair<int, double>> pending;
    // The window each ping under way went to.
    std::map<quint32, quint32> sentTo;
    quint32 number = 0;
    double nextSend = bench::monotonicMs();
    pollfd fd { xcb_get_file_descriptor(c), POLLIN, 0 };
    while (m_running) {
        double now = bench::monotonicMs();
        if (now >= nextSend) {
            for (int i = 0; i < m_windows.size(); ++i) {
                Target& target = m_windows[i];
                if (!exists(target.window)) {
                    const quint32 renewed = findWindowOf(target.pid);
                    if (renewed == 0)
                        continue; // between the old window and the new one
                    // The old window's pings stay unanswered: they count until now, when it is
                    // seen gone (at most a period after it went).
                    for (auto it = pending.begin(); it != pending.end();) {
                        // Only pings sent to the vanished window are closed here; those of other
                        // targets stay pending. One sent at 1000 ms with the loss seen at 1240 is
                        // recorded as 240 ms, unanswered.
                        if (sentTo[it->first] != target.window) {
                            ++it;
                            continue;
                        }
                        std::lock_guard lock(m_mutex);
                        m_pings << Ping { it->second.first, it->second.second, now - it->second.second, false };
                        it = pending.erase(it);
                    }
                    target.window = renewed;
                }
                xcb_client_message_event_t ping {};
                ping.response_type = XCB_CLIENT_MESSAGE;
                ping.format = 32;
                ping.window = target.window;
                ping.type = m_x->protocols;
                ping.data.data32[0] = m_x->ping;
                // The client returns the message with its data unchanged, so this number
                // identifies the ping when it comes back.
                ping.data.data32[1] = ++number;
                ping.data.data32[2] = target.window;
                // With an empty event mask the server delivers the message to the client that
                // created the window, whatever events that client selected.
                xcb_send_event(c, 0, target.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ping));
                pending[number] = { i, now };
                sentTo[number] = target.window;
            }
            xcb_flush(c);
            // A late period does not bunch the next pings up: the next one is a period from now.
            nextSend = qMax(nextSend + periodMs, now + 1);
        }
        ::poll(&fd, 1, qMax(1, int(nextSend - now)));
        // Takes all queued events before the next wait, each with its own arrival time.
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            const double at = bench::monotonicMs();
            // The top bit marks events made by a client's send request, as the answers are;
            // without the mask, 33 would arrive as 161 and not match.
            if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                const auto* answer = reinterpret_cast<const xcb_client_message_event_t*>(event);
                const auto it = pending.find(answer->data.data32[1]);
                // An answer whose number is no longer pending, such as a repeated one, is ignored,
                // so each ping is recorded once.
                if (answer->type == m_x->protocols && answer->data.data32[0] == m_x->ping && it != pending.end()) {
                    std::lock_guard lock(m_mutex);
                    m_pings << Ping { it->second.first, it->second.second, at - it->second.second, true };
                    pending.erase(it);
                }
            }
            std::free(event);
        }
        // A broken connection ends the loop but leaves m_running set, so stop() still joins the
        // thread.
        if (xcb_connection_has_error(c))
            break;
    }
    // Pings still open at the end are recorded as unanswered with their wait so far, so a window
    // that hung until stop() shows in the results: sent at 1000 ms and stopped at 1800 gives 800
    // ms.
    const double end = bench::monotonicMs();
    std::lock_guard lock(m_mutex);
    for (const auto& [n, sent] : pending)
        m_pings << Ping { sent.first, sent.second, end - sent.second, false };
}
