#pragma once

#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <memory>
#include <optional>

#include "app/providers/answer_review_list_provider.h"
#include "app/providers/answer_review_provider.h"
#include "app/providers/app_provider.h"
#include "app/routes/app_router.h"
#include "backend_stub.h"
#include "core/data/preference_keys.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/back_keys.h"
#include "platform/ui/navigator.h"
#include "platform/ui/provider_registry.h"
#include "platform/ui/route.h"
#include "platform/ui/screen_util.h"
#include "platform/ui/snack_bar.h"
#include "presentation/screens/dashboard/pages/answer_review/answer_review_list_page.h"
#include "presentation/screens/dashboard/pages/answer_review/answer_review_page.h"

namespace review {

using namespace Qt::StringLiterals;

inline const QString kApis = u"vle_apis.php"_s;
inline const QString kList = u"answer_review_list"_s;
inline const QString kChoices = u"load_answer_std_api"_s;
inline const QString kUpload = u"upload_review_api"_s;
inline const QString kToken = u"tok-review-9f3a1c"_s;

inline void setPreference(const QString& key, const std::optional<QString>& value)
{
    if (value)
        platform::PreferenceStore::instance().setString(key, *value);
    else
        platform::PreferenceStore::instance().remove(key);
}

inline QString recordText(const QJsonObject& record)
{
    return QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact));
}

// Signed in as the login screen leaves it: the login record and the token, no identifier
// preferences.
inline void signIn(const QString& studentId = u"10452"_s, const QString& token = kToken)
{
    auto& prefs = platform::PreferenceStore::instance();
    prefs.remove({ PreferenceKeys::studentId, PreferenceKeys::studentCode });
    setPreference(PreferenceKeys::loginResponse,
        recordText({ { u"status"_s, 200 }, { u"student_id"_s, studentId }, { u"student_code"_s, u"KVR-2024-2526"_s },
            { u"name"_s, u"Amara Okafor"_s }, { u"token"_s, token } }));
    setPreference(PreferenceKeys::authToken, token);
    prefs.setBool(PreferenceKeys::isLoggedIn, true);
}

inline StubAnswer reply(const QString& text, int status = 200)
{
    return StubAnswer::raw(text.toUtf8(), status);
}

// The names of a query's entries or of a form's fields, in their order.
inline QStringList queryNames(const RecordedRequest& request)
{
    QStringList names;
    for (const auto& item : request.query.queryItems())
        names << item.first;
    return names;
}

// Scales the UI for a window of `size` as the app frame does.
inline void setWindowSize(QSize size)
{
    platform::ScreenUtil::init(QSizeF(size));
    platform::MediaQuery::set({ QSizeF(size.width(), size.height() - 31), 0.4, 1.0 });
}

// A fresh set of providers, as at the start of the program: their clients take the backend's
// address when they are made.
inline void freshProviders()
{
    platform::ProviderRegistry& registry = platform::ProviderRegistry::global();
    registry.clear();
    AppProvider::providers(registry);
}

inline AnswerReviewListProvider& listProvider()
{
    return AppProvider::registry().of<AnswerReviewListProvider>();
}

inline AnswerReviewProvider& formProvider()
{
    return AppProvider::registry().of<AnswerReviewProvider>();
}

// The app's window with its root navigator and back keys, opened at a route.
struct Window {
    std::unique_ptr<QWidget> window;
    platform::Navigator* nav = nullptr;

    void open(const QString& route, QSize size = QSize(1280, 720)) { open(size, route, {}); }
    // With `page` as the only route.
    void openPage(platform::Route::Builder page, QSize size = QSize(1280, 720)) { open(size, {}, std::move(page)); }

    void open(QSize size, const QString& route, platform::Route::Builder page)
    {
        setWindowSize(size);
        window = std::make_unique<QWidget>();
        window->resize(size);
        nav = new platform::Navigator(window.get());
        nav->setObjectName(u"rootNavigator"_s);
        nav->setRouteGenerator(&AppRouter::generateRoute);
        nav->setGeometry(QRect(QPoint(0, 0), size));
        platform::Navigator::setRoot(nav);
        new platform::BackKeys(window.get());
        if (page)
            nav->push(std::make_unique<platform::Route>(std::move(page)));
        else
            nav->pushNamed(route);
        window->show();
        window->activateWindow();
    }

    void resize(QSize size)
    {
        setWindowSize(size);
        window->resize(size);
        nav->setGeometry(QRect(QPoint(0, 0), size));
    }

    template <typename Page> Page* top() const
    {
        platform::Route* route = nav ? nav->currentRoute() : nullptr;
        return route ? qobject_cast<Page*>(route->widget()) : nullptr;
    }

    // The message of the snack bar shown now, or empty.
    QString snackBar() const
    {
        platform::SnackBar* bar = platform::SnackBar::current(nav);
        return bar ? bar->message() : QString();
    }

    void close()
    {
        platform::Navigator::setRoot(nullptr);
        window.reset();
        nav = nullptr;
    }
};

// Picks the entry `index` of a choice list as a student does, from the keyboard.
inline void choose(QComboBox* list, int index)
{
    // Quietly to the entry before it, then Down: the one choice the student makes.
    list->setFocus(Qt::OtherFocusReason);
    list->setCurrentIndex(index - 1);
    QTest::keyClick(list, Qt::Key_Down);
}

}
