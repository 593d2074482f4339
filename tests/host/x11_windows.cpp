/*
 * Reads the window list, titles, icons and state of an X display over xcb, and asks a window to
 * close. Each of the three public functions opens its own connection to the default display and
 * closes it before returning, so a window id is all that passes from one call to the next. Failure
 * to connect gives an empty list or false. Replies come from malloc, so they are released with
 * free.
 */
#include "x11_windows.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {
xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    // The 0 lets the server create a name it does not know yet, so XCB_ATOM_NONE comes back only
    // when there is no reply.
    auto* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return a;
}

QString windowTitle(xcb_connection_t* c, xcb_window_t w)
{
    const xcb_atom_t netName = atom(c, "_NET_WM_NAME");
    const xcb_atom_t utf8 = atom(c, "UTF8_STRING");
    // The UTF-8 title is tried first and the older WM_NAME is the fallback. A property that is
    // absent or of another type yields no value bytes, which moves the loop on. The length 1024
    // counts 32-bit units, so at most 4096 bytes are read.
    for (auto [prop, type] :
        { std::pair { netName, utf8 }, std::pair { xcb_atom_t(XCB_ATOM_WM_NAME), xcb_atom_t(XCB_ATOM_STRING) } }) {
        auto* reply = xcb_get_property_reply(c, xcb_get_property(c, 0, w, prop, type, 0, 1024), nullptr);
        if (reply && xcb_get_property_value_length(reply) > 0) {
            QString t = QString::fromUtf8(
                static_cast<const char*>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
            std::free(reply);
            return t;
        }
        std::free(reply);
    }
    return {};
}
}

QList<X11Window> x11TopLevelWindows()
{
    QList<X11Window> out;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        // A connection in error is still an allocated object and has to be disconnected.
        xcb_disconnect(c);
        return out;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    auto* tree = xcb_query_tree_reply(c, xcb_query_tree(c, screen->root), nullptr);
    if (tree) {
        xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
            X11Window w;
            w.id = children[i];
            w.title = windowTitle(c, children[i]);
            // A window can vanish after the tree was read; its reply is then null and the defaults
            // of X11Window stay.
            if (auto* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, children[i]), nullptr)) {
                w.geometry = QRect(g->x, g->y, g->width, g->height);
                std::free(g);
            }
            if (auto* a = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[i]), nullptr)) {
                w.viewable = a->map_state == XCB_MAP_STATE_VIEWABLE;
                std::free(a);
            }
            out << w;
        }
        std::free(tree);
    }
    xcb_disconnect(c);
    return out;
}

bool x11CloseWindow(quint32 id)
{
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return false;
    }
    xcb_client_message_event_t ev {};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    // With an empty event mask, the server delivers the event to the client that created this
    // window.
    ev.window = id;
    ev.type = atom(c, "WM_PROTOCOLS");
    ev.data.data32[0] = atom(c, "WM_DELETE_WINDOW");
    ev.data.data32[1] = XCB_CURRENT_TIME;
    // Waits until the server has sent the message on: a server that finds a client gone drops
    // the requests of its that it has not read yet, so a flush alone, then leaving, loses the
    // close whenever the server is slower than this process.
    xcb_generic_error_t* error = xcb_request_check(
        c, xcb_send_event_checked(c, 0, id, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ev)));
    const bool sent = error == nullptr;
    std::free(error);
    xcb_disconnect(c);
    return sent;
}

QList<QImage> x11WindowIcons(quint32 id)
{
    QList<QImage> out;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return out;
    }
    // Width, height, then width × height ARGB values, for each picture in turn.
    auto* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, id, atom(c, "_NET_WM_ICON"), XCB_ATOM_CARDINAL, 0, 1 << 20), nullptr);
    if (reply && reply->format == 32) {
        const auto* v = static_cast<const quint32*>(xcb_get_property_value(reply));
        const qsizetype n = xcb_get_property_value_length(reply) / 4;
        // A 2×2 picture followed by a 1×1 one gives n = 9: i goes 0, 2, 6, 8, 9 and the loop ends.
        for (qsizetype i = 0; i + 2 <= n;) {
            const int w = int(v[i]);
            const int h = int(v[i + 1]);
            i += 2;
            // Sizes that turn negative as int, or claim more pixels than remain, end the reading;
            // pictures already read are kept. The product is widened first so that it cannot
            // overflow int.
            if (w <= 0 || h <= 0 || qsizetype(w) * h > n - i)
                break;
            QImage image(w, h, QImage::Format_ARGB32);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    image.setPixel(x, y, v[i + qsizetype(y) * w + x]);
            out << image;
            i += qsizetype(w) * h;
        }
    }
    std::free(reply);
    xcb_disconnect(c);
    return out;
}
