#pragma once

#include <QByteArray>
#include <QLabel>
#include <QSize>

#include <functional>
#include <memory>

#include "../widgets/ui_kit_support.h"
#include "platform/ui/navigator.h"

namespace signin {

using uikit::loadFonts;
using uikit::setWindowSize;

// A root navigator whose routes are built by `build` (the screens under test); any other name
// gives a labelled page named after the route, standing in for the screens of later steps.
inline std::unique_ptr<platform::Navigator> makeNavigator(QSize size, std::function<QWidget*(const QString&)> build)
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
                if (QWidget* page = build(name))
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

// Sets an environment variable for as long as it lives.
class EnvOverride {
public:
    EnvOverride(const char* name, const QByteArray& value)
        : m_name(name)
        , m_old(qgetenv(name))
        , m_had(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value);
    }
    ~EnvOverride()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    EnvOverride(const EnvOverride&) = delete;
    EnvOverride& operator=(const EnvOverride&) = delete;

private:
    const char* m_name;
    QByteArray m_old;
    bool m_had;
};

}
