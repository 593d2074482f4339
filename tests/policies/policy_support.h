#pragma once

#include <QAbstractButton>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QSize>
#include <QTest>

#include <memory>

#include "core/data/preference_keys.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/navigator.h"
#include "platform/ui/screen_util.h"
#include "presentation/screens/code_of_conduct/code_of_conduct_page.h"
#include "presentation/screens/dashboard/pages/settings/settings_page.h"
#include "presentation/screens/hasrassment_policy/harassment_policy_page.h"
#include "presentation/widgets/custom_check_box.h"

#include "../widgets/ui_kit_support.h"

namespace policies {

using uikit::loadFonts;
using uikit::setWindowSize;

// A root navigator with the real policy and settings pages; every other route is a label page
// named after the route.
inline std::unique_ptr<platform::Navigator> makeNavigator(QSize size)
{
    return uikit::makeNavigator(size, [](const QString& name) -> QWidget* {
        if (name == u"/codeOfConduct")
            return new CodeOfConductPage;
        if (name == u"/harassmentPolicy")
            return new HarassmentPolicyPage;
        if (name == u"/settingsPage")
            return new SettingsPage;
        return nullptr;
    });
}

inline platform::PreferenceStore& prefs()
{
    return platform::PreferenceStore::instance();
}

inline void storeLoginRecord(const QJsonObject& record)
{
    prefs().setString(
        PreferenceKeys::loginResponse, QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact)));
}

// Removes every key the policies and the login touch.
inline void clearPreferences()
{
    prefs().remove(prefs().keys());
}

// The page shown on top of `nav`, if it is a policy page.
inline PolicyPage* currentPolicyPage(platform::Navigator& nav)
{
    platform::Route* top = nav.currentRoute();
    return top ? qobject_cast<PolicyPage*>(top->widget()) : nullptr;
}

inline void tick(PolicyPage* page)
{
    auto* box = page->findChild<CheckBoxIndicator*>();
    QVERIFY(box);
    QTest::mouseClick(box, Qt::LeftButton);
}

inline QAbstractButton* button(QWidget* page, const QString& name)
{
    return page->findChild<QAbstractButton*>(name);
}

}
