#pragma once

#include <QLabel>
#include <QSize>

#include <functional>
#include <memory>

#include "app/constants/app_assets.h"
#include "app/constants/app_fonts.h"
#include "platform/ui/navigator.h"
#include "platform/ui/screen_util.h"

namespace uikit {

// Scales the UI for a window of `size`, as the app frame does: the factors over the whole window,
// the media information with the usable height (31 pixels less) and the 0.4 text scale.
inline void setWindowSize(QSize size)
{
    platform::ScreenUtil::init(QSizeF(size));
    platform::MediaQuery::set({ QSizeF(size.width(), size.height() - 31), 0.4, 1.0 });
}

inline void loadFonts()
{
    AppFonts::load(AppAssets::root());
}

// A root navigator whose routes are built by `build` (the screens under test); any other name, and
// every name without `build`, gives a labelled page named after the route, standing in for the
// screens of later steps.
inline std::unique_ptr<platform::Navigator> makeNavigator(
    QSize size, std::function<QWidget*(const QString&)> build = {})
{
    platform::Navigator::setAnimationsEnabled(false);
    auto nav = std::make_unique<platform::Navigator>();
    nav->resize(size);
    nav->setRouteGenerator([build](const platform::RouteSettings& s) -> std::unique_ptr<platform::Route> {
        if (!s.name.startsWith(u'/'))
            return nullptr;
        const QString name = s.name;
        return std::make_unique<platform::Route>(
            [build, name]() -> QWidget* {
                if (QWidget* page = build ? build(name) : nullptr)
                    return page;
                auto* page = new QLabel(name);
                page->setObjectName(name);
                return page;
            },
            platform::Route::Kind::Page, platform::RouteSettings { name, {} });
    });
    platform::Navigator::setRoot(nav.get());
    return nav;
}

}
