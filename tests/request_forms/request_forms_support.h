#pragma once

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

#include <memory>

#include "app/constants/app_assets.h"
#include "presentation/widgets/api_error_presenter.h"
#include "app/constants/app_fonts.h"
#include "app/providers/app_provider.h"
#include "app/providers/form_requests/file_picker_provider.h"
#include "app/providers/form_requests/form_request_provider.h"
#include "app/providers/form_requests/request_form_state.h"
#include "app/providers/form_requests/request_form_shape.h"
#include "app/routes/app_router.h"
#include "backend_stub.h"
#include "core/data/preference_keys.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/back_keys.h"
#include "platform/ui/dialog_route.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/navigator.h"
#include "platform/ui/provider_registry.h"
#include "platform/ui/screen_util.h"
#include "presentation/screens/dashboard/pages/requests/request_form_page.h"
#include "presentation/screens/dashboard/pages/requests/widgets/form_dropdown.h"
#include "presentation/widgets/custom_main_button.h"
#include "presentation/widgets/custom_text_field_helper.h"

namespace forms {

using namespace Qt::StringLiterals;

// The forms with a page, by id, with the name the grid would give them.
inline QString formName(const QString& formId)
{
    static const QHash<QString, QString> names {
        { u"1"_s, u"Campus Change Request"_s },
        { u"2"_s, u"Batch Change Request"_s },
        { u"3"_s, u"Leave Request"_s },
        { u"6"_s, u"Meeting Request"_s },
        { u"7"_s, u"New Card Request"_s },
        { u"8"_s, u"Inquiry"_s },
    };
    return names.value(formId, u"Form "_s + formId);
}

// tests/fixtures/form_fields/<id>.json, with "{origin}" as the stub's origin.
inline QJsonObject fieldsReply(const BackendStub& stub, const QString& formId)
{
    QFile file(QDir(qEnvironmentVariable("VELMORA_FIXTURES")).filePath(u"form_fields/"_s + formId + u".json"_s));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll().replace("{origin}", stub.origin().toUtf8())).object();
}

inline QJsonObject loginRecord(const QString& studentId = u"10452"_s)
{
    return QJsonObject { { u"status"_s, 200 }, { u"student_id"_s, studentId },
        { u"token"_s, QString(u"tok-"_s + studentId) }, { u"name"_s, u"Amara Okafor"_s } };
}

inline void signIn(const QJsonObject& record = loginRecord())
{
    auto& prefs = platform::PreferenceStore::instance();
    prefs.setString(
        PreferenceKeys::loginResponse, QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact)));
    prefs.setString(PreferenceKeys::authToken, record.value(u"token"_s).toString());
}

inline void signOutPreferences()
{
    platform::PreferenceStore::instance().remove(
        QStringList { PreferenceKeys::loginResponse, PreferenceKeys::authToken });
}

// A fresh set of providers, as at the start of the program.
inline void freshProviders()
{
    platform::ProviderRegistry& registry = platform::ProviderRegistry::global();
    registry.clear();
    AppProvider::providers(registry);
}

inline FormRequestProvider& formRequests()
{
    return AppProvider::registry().of<FormRequestProvider>();
}

inline RequestFormState& stateOf(const QString& formId)
{
    return RequestFormShape::find(formId)->state();
}

// Whether every option list of the form is its placeholder alone, as before any load.
inline bool onlyPlaceholdersIn(const RequestFormState& state)
{
    for (const FormOptionList& list : state.optionLists())
        if (list.options().size() != 1)
            return false;
    return true;
}

// The app's frame around the form pages: a window with the root navigator (the app's route table)
// over a first page, the back keys and the popups of the API client's reports.
struct Frame {
    std::unique_ptr<QWidget> window;
    platform::Navigator* nav = nullptr;
    std::unique_ptr<ApiErrorPresenter> presenter;

    void open(QSize size)
    {
        platform::ScreenUtil::init(QSizeF(size));
        platform::MediaQuery::set({ QSizeF(size.width(), size.height() - 31), 0.4, 1.0 });
        window = std::make_unique<QWidget>();
        window->resize(size);
        nav = new platform::Navigator(window.get());
        nav->setObjectName(u"rootNavigator"_s);
        nav->setRouteGenerator(&AppRouter::generateRoute);
        nav->setGeometry(QRect(QPoint(0, 0), size));
        platform::Navigator::setRoot(nav);
        new platform::BackKeys(window.get());
        presenter = std::make_unique<ApiErrorPresenter>();
        nav->push(std::make_unique<platform::Route>([] {
            auto* first = new QLabel(u"Requests"_s);
            first->setObjectName(u"firstPage"_s);
            return first;
        }));
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    void close()
    {
        presenter.reset();
        platform::Navigator::setRoot(nullptr);
        window.reset();
        nav = nullptr;
    }

    // Chooses the form on the grid's behalf and opens its page, as a card tap does; `name` is the
    // grid's name of the form (a made-up one when empty).
    RequestFormPage* openForm(const QString& formId, const QString& name = {})
    {
        formRequests().setSelectedForm(FormArguments { formId, name.isEmpty() ? formName(formId) : name });
        nav->pushNamed(RequestFormShape::find(formId)->route);
        return page();
    }

    RequestFormPage* page() const
    {
        platform::Route* top = nav ? nav->currentRoute() : nullptr;
        return top ? qobject_cast<RequestFormPage*>(top->widget()) : nullptr;
    }

    platform::DialogOverlay* overlay() const
    {
        platform::Route* top = nav ? nav->currentRoute() : nullptr;
        return top && top->isOverlay() ? qobject_cast<platform::DialogOverlay*>(top->widget()) : nullptr;
    }

    // The name of the dialog on top ("unsavedChangesDialog", ...), or empty.
    QString overlayName() const
    {
        platform::Route* top = nav ? nav->currentRoute() : nullptr;
        return top && top->isOverlay() ? top->name() : QString();
    }

    // The title of the alert dialog on top, or empty.
    QString dialogTitle() const
    {
        platform::DialogOverlay* o = overlay();
        auto* title = o ? o->findChild<QLabel*>(u"alertDialogTitle"_s) : nullptr;
        return title ? title->text() : QString();
    }
};

// What a student sees of a page's controls.
inline QPlainTextEdit* reasonEditor(RequestFormPage* page)
{
    auto* field = page->findChild<MultilineTextField*>();
    return field ? field->editor() : nullptr;
}

inline void typeReason(RequestFormPage* page, const QString& text)
{
    QPlainTextEdit* editor = reasonEditor(page);
    editor->setFocus();
    QTest::keyClicks(editor, text);
}

inline FormDropdown* dropdown(RequestFormPage* page, OptionListId list)
{
    return page->findChild<FormDropdown*>(optionListName(list) + u"Dropdown"_s);
}

// Chooses `name` in the dropdown as a student does, through its list.
// Opens the list of `d` and clicks `name` in it, as a student does.
inline bool chooseIn(FormDropdown* d, const QString& name)
{
    if (!d)
        return false;
    QComboBox* box = d->comboBox();
    const int index = box->findText(name);
    if (index < 0)
        return false;
    box->showPopup();
    QAbstractItemView* items = box->view();
    if (!QTest::qWaitForWindowExposed(items->window()))
        return false;
    const QModelIndex item = items->model()->index(index, box->modelColumn(), items->rootIndex());
    items->scrollTo(item);
    QTest::mouseClick(items->viewport(), Qt::LeftButton, {}, items->visualRect(item).center());
    return QTest::qWaitFor([box] { return !box->view()->isVisible(); }, 2000);
}

inline bool choose(RequestFormPage* page, OptionListId list, const QString& name)
{
    return chooseIn(dropdown(page, list), name);
}

inline CustomMainButton* sendButton(RequestFormPage* page)
{
    return page->findChild<CustomMainButton*>(u"sendRequestButton"_s);
}

inline bool pressSend(RequestFormPage* page)
{
    CustomMainButton* button = sendButton(page);
    if (!button || !button->isVisibleTo(page))
        return false;
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

// Picks the file at `path` through the page's attachment box, the file dialog answered by the test
// double, and waits until the form holds it.
inline void attach(RequestFormPage* page, platform::FileDialogTestDouble& dialogs, const QString& path)
{
    dialogs.answerPath(path);
    auto* box = page->findChild<QAbstractButton*>(u"filePicker"_s);
    QVERIFY(box);
    QTest::mouseClick(box, Qt::LeftButton);
    FilePickerProvider& picker = AppProvider::registry().of<FilePickerProvider>();
    // A picture is replaced by a smaller copy of the same name.
    const QString name = QFileInfo(path).fileName();
    QTRY_VERIFY(picker.selectedFile() && picker.selectedFile()->name == name);
}

// Fills every control of the form so that it can be sent: the first option of each list, the
// leave from the day after tomorrow to two days later, the reason. No file.
inline void fillIn(RequestFormPage* page, const QString& formId, const QString& reason)
{
    RequestFormState& state = stateOf(formId);
    for (const FormOptionList& list : state.optionLists())
        QVERIFY(choose(page, list.id(), list.options().value(1).name));
    if (state.shape().hasDates()) {
        const QDateTime today(QDate::currentDate(), QTime(0, 0));
        state.setStartDate(today.addDays(2));
        state.setEndDate(today.addDays(4));
    }
    typeReason(page, reason);
}

// The red hints and messages a page shows now.
inline QStringList shownHints(RequestFormPage* page)
{
    QStringList hints;
    QStringList names;
    for (const FormOptionList& list : page->formState().optionLists())
        names << optionListName(list.id()) + u"DropdownHint"_s;
    names << u"reasonHint"_s << u"attachmentHint"_s << u"dateHintLabel"_s;
    for (const QString& name : std::as_const(names)) {
        auto* label = page->findChild<QLabel*>(name);
        if (label && label->isVisibleTo(page))
            hints << label->text();
    }
    return hints;
}

}
