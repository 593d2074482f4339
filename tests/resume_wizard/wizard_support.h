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
#include "presentation/screens/career/resume_builder/form_dropdown_field.h"
#include "presentation/screens/career/resume_builder/form_text_area.h"
#include "presentation/screens/career/resume_builder/form_text_field.h"
#include "presentation/screens/career/resume_builder/resume_builder_screen.h"

// What the wizard's tests share: the registry's providers and a wizard window of a given size.
namespace wizard {

using namespace Qt::StringLiterals;

// The script the resume calls go to, and the signed-in student of the stub's tests.
inline const QString kApis = u"vle_apis.php"_s;
inline const QString kToken = u"tok-5c1e88a0d4"_s;
inline const QString kLogin = uR"({"student_id": "10452", "name": "Amara Okafor", "token": "tok-5c1e88a0d4"})"_s;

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

// The editor of an entry card's text field (a line or a text area), by the field's key.
inline QWidget* entryEditor(QWidget* card, const QString& key)
{
    QWidget* field = card->findChild<QWidget*>(u"field_"_s + key);
    if (!field)
        return nullptr;
    if (auto* line = field->findChild<QLineEdit*>(u"editor"_s))
        return line;
    return field->findChild<QPlainTextEdit*>(u"editor"_s);
}

// An entry card's drop-down (with "Other" or plain), by the key of its value.
inline FormDropdownField* entryDropdown(QWidget* card, const QString& valueKey)
{
    QWidget* choice = card->findChild<QWidget*>(u"choice_"_s + valueKey);
    if (auto* direct = qobject_cast<FormDropdownField*>(choice))
        return direct;
    return choice ? choice->findChild<FormDropdownField*>() : nullptr;
}

// Chooses an item of a drop-down as the student does, through its box; false when it is not
// offered.
inline bool chooseItem(FormDropdownField* field, const QString& item)
{
    const int index = field ? int(field->items().indexOf(item)) : -1;
    if (index < 0)
        return false;
    field->comboBox()->setCurrentIndex(index);
    Q_EMIT field->comboBox()->activated(index);
    return true;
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
