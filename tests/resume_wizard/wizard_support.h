#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSize>
#include <QTest>

#include <memory>

#include "app/providers/app_provider.h"
#include "app/providers/profile_provider.h"
#include "app/providers/resume_builder_provider.h"
#include "platform/ui/provider_registry.h"
#include "platform/ui/screen_util.h"
#include "presentation/screens/career/resume_builder/form_text_area.h"
#include "presentation/screens/career/resume_builder/form_text_field.h"
#include "presentation/screens/career/resume_builder/resume_builder_screen.h"

// What the wizard's tests share: the registry's providers and a wizard window of a given size.
namespace wizard {

using namespace Qt::StringLiterals;

inline ResumeBuilderProvider& resume()
{
    return AppProvider::registry().of<ResumeBuilderProvider>();
}

inline ProfileProvider& profile()
{
    return AppProvider::registry().of<ProfileProvider>();
}

// Scales the UI for a window of `size` as the app frame does.
inline void setWindowSize(QSize size)
{
    platform::ScreenUtil::init(QSizeF(size));
    platform::MediaQuery::set({ QSizeF(size.width(), size.height() - 31), 0.4, 1.0 });
}

// A wizard in a window of `size`, shown, once the load of its visit has ended (nullptr when it
// never did).
inline std::unique_ptr<ResumeBuilderScreen> openWizard(QSize size)
{
    setWindowSize(size);
    auto screen = std::make_unique<ResumeBuilderScreen>();
    screen->resize(size);
    screen->show();
    if (!QTest::qWaitFor([&] { return screen->isLoaded(); }, 10000))
        return nullptr;
    return screen;
}

inline FormTextField* lineField(QWidget* step, const QString& key)
{
    return step->findChild<FormTextField*>(u"field_"_s + key);
}

inline FormTextArea* areaField(QWidget* step, const QString& key)
{
    return step->findChild<FormTextArea*>(u"field_"_s + key);
}

// The editor of a field of either kind.
inline QWidget* editorOf(QWidget* step, const QString& key)
{
    if (FormTextField* line = lineField(step, key))
        return line->editor();
    if (FormTextArea* area = areaField(step, key))
        return area->editor();
    return nullptr;
}

inline QString textOf(QWidget* step, const QString& key)
{
    if (FormTextField* line = lineField(step, key))
        return line->text();
    if (FormTextArea* area = areaField(step, key))
        return area->text();
    return QString();
}

inline QString errorOf(QWidget* step, const QString& key)
{
    if (FormTextField* line = lineField(step, key))
        return line->errorText();
    if (FormTextArea* area = areaField(step, key))
        return area->errorText();
    return QString();
}

// A profile reply's `message`: the demo-like student unless parts are given.
inline QJsonObject message(const QJsonObject& profile, const QJsonObject& contacts = {}, const QString& address = {},
    const QString& email = {})
{
    return QJsonObject {
        { u"profile"_s, profile },
        { u"contacts"_s, contacts },
        { u"address"_s, QJsonObject { { u"address"_s, address } } },
        { u"email"_s, QJsonObject { { u"email"_s, email } } },
    };
}

}
