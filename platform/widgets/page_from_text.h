#pragma once

#include <QString>
#include <QUrl>

#include "platform/modules/web_view.h"

namespace platform {

// Shows `html` in `view` as the page of `address`, an address under `ownPrefix` (full text) that
// never reaches the network: the engine lets no handler of ours answer an https request, so the
// page is set from text and keeps the address as its origin. The engine may report that as a
// navigation to a data: address; it passes while the page is being set. A later main-frame
// navigation under `ownPrefix` is cancelled and the same page set in its place under the address
// it asked for. Every other navigation is decided by `otherNavigations` (none: all pass), and no
// other request under `ownPrefix` leaves the view. Replaces the view's navigation and request
// filters.
void servePageFromText(WebView* view, const QString& html, const QUrl& address, const QString& ownPrefix,
    WebView::NavigationFilter otherNavigations);

}
