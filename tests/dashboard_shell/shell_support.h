#pragma once

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPointer>
#include <QTest>

#include <memory>

#include "app/constants/app_assets.h"
#include "app/constants/app_fonts.h"
#include "app/main.h"
#include "app/providers/app_provider.h"
#include "app/routes/app_router.h"
#include "backend_stub.h"
#include "core/data/preference_keys.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/back_keys.h"
#include "platform/ui/dialog_route.h"
#include "platform/ui/navigator.h"
#include "platform/ui/provider_registry.h"
#include "platform/ui/route_observer.h"
#include "platform/ui/screen_util.h"
#include "presentation/screens/dashboard/dashboard_page.h"
#include "presentation/screens/dashboard/pages/home/popups/desktop_popup_dialog.h"
#include "presentation/widgets/icon_button.h"
#include "presentation/screens/dashboard/pages/home/popups/popup_manager.h"

namespace shell {

using namespace Qt::StringLiterals;

// Scales the UI for a window of `size` as the app frame does.
inline void setWindowSize(QSize size)
{
    platform::ScreenUtil::init(QSizeF(size));
    platform::MediaQuery::set({ QSizeF(size.width(), size.height() - 31), 0.4, 1.0 });
}

inline QJsonObject loginRecord(const QString& image = QString())
{
    return QJsonObject {
        { u"status"_s, 200 },
        { u"student_id"_s, u"10452"_s },
        { u"student_code"_s, u"KVR-2024-2526"_s },
        { u"name"_s, u"Amara Okafor"_s },
        { u"image"_s, image },
        { u"ecard"_s, u""_s },
        { u"token"_s, u"tok-123"_s },
        { u"welcome_video"_s, false },
        { u"welcome_video_link"_s, u""_s },
    };
}

// A picture of the student for the avatars: initials on a coloured disc.
inline QByteArray avatarPng()
{
    QImage image(160, 160, QImage::Format_ARGB32);
    image.fill(QColor(0xD7, 0x83, 0x4F));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0x20, 0x41, 0x84));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(40, 22, 80, 80));
    p.drawEllipse(QRectF(10, 108, 140, 120));
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The backend of a signed-in student, and the app's frame around one dashboard.
struct ShellFixture {
    BackendStub stub;
    std::unique_ptr<QWidget> window;
    platform::Navigator* nav = nullptr;
    // Whether the dashboard record carries its one picture popup. Only the tests of the popups
    // turn it on: its dialog would stand over whatever else a test looks at.
    bool withPopup = false;

    // Before any provider exists: the clients take the stub's address when they are created.
    void startBackend()
    {
        QVERIFY(stub.listenLocal() != 0);
        qputenv("VELMORA_BASE_URL", stub.apiBase().toUtf8());
        stub.serveBytes(u"/images/avatar.png"_s, avatarPng(), "image/png");
        stub.serveBytes(u"/images/popup.png"_s, avatarPng(), "image/png");
    }

    // The answer for (route, what_data) unless a test scripts another.
    void answerByDefault(const QString& route, const QString& whatData, const StubAnswer& answer)
    {
        stub.setHandler(route, whatData, [answer](const RecordedRequest&) { return answer; });
    }

    void scriptDefaults()
    {
        stub.clearScripts();
        QJsonObject dashboard {
            { u"status"_s, 200 },
            { u"message"_s, u"ok"_s },
            { u"student_id"_s, u"10452"_s },
            // One picture popup, which the dashboard shows after its loads.
            { u"popups"_s,
                withPopup ? QJsonArray { QJsonObject { { u"popup_type"_s, u"image"_s },
                    { u"pop_des"_s, QString(stub.origin() + u"/images/popup.png"_s) },
                    { u"title"_s, u"Welcome back"_s }, { u"active_status"_s, u"1"_s } } }
                          : QJsonArray {} },
        };
        answerByDefault(u"std_dashboard_api.php"_s, u"std_dash_board_api"_s, StubAnswer::json(dashboard));
        QJsonObject info {
            { u"student_id"_s, u"10452"_s },
            { u"student_code"_s, u"KVR-2024-2526"_s },
            { u"name"_s, u"Amara Okafor"_s },
            { u"image"_s, QString(stub.origin() + u"/images/avatar.png"_s) },
        };
        answerByDefault(u"vle_apis.php"_s, u"userinfo"_s,
            StubAnswer::json(QJsonObject { { u"status"_s, 200 }, { u"userinfo"_s, info } }));
        QJsonArray notifications;
        for (int i = 0; i < 5; ++i)
            notifications.append(QJsonObject {
                { u"title"_s, u"Notice %1"_s.arg(i) }, { u"auto_id"_s, QString::number(i) }, { u"isRead"_s, i >= 3 } });
        answerByDefault(u"vle_apis.php"_s, u"notification"_s,
            StubAnswer::json(QJsonObject { { u"notifications"_s, notifications } }));
        answerByDefault(u"vle_apis.php"_s, u"noticeboards_career_get"_s,
            StubAnswer::json(
                QJsonObject { { u"noticeboard"_s, QJsonArray { QJsonObject { { u"title"_s, u"Exams"_s } } } } }));
        answerByDefault(u"vle_apis.php"_s, u"std_subject_attendance_api"_s,
            StubAnswer::json(QJsonObject { { u"attendance"_s, QJsonObject { { u"history"_s, QJsonArray() } } } }));
        answerByDefault(u"vle_apis.php"_s, u"std_subjects_api"_s,
            StubAnswer::json(QJsonObject { { u"status"_s, 200 }, { u"subjects"_s, QJsonArray() } }));
    }

    static void signIn(const QJsonObject& record = loginRecord())
    {
        auto& prefs = platform::PreferenceStore::instance();
        prefs.setString(
            PreferenceKeys::loginResponse, QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact)));
        prefs.setString(PreferenceKeys::authToken, record.value(u"token"_s).toString());
        // The sign-in keeps the record's welcome_video as text beside it.
        const QJsonValue welcome = record.value(u"welcome_video"_s);
        prefs.setString(
            PreferenceKeys::welcomeVideo, welcome.isBool() ? (welcome.toBool() ? u"true"_s : u"false"_s) : QString());
        prefs.setBool(PreferenceKeys::isLoggedIn, true);
    }

    // No providers. Those still waiting for a load of theirs are released from the event loop:
    // they end here, not in the next test (nor never, after the last one).
    static void clearProviders()
    {
        platform::ProviderRegistry::global().clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    }

    // A fresh set of providers, as at the start of the program.
    static void freshProviders()
    {
        platform::ProviderRegistry& registry = platform::ProviderRegistry::global();
        registry.clear();
        AppProvider::providers(registry);
    }

    // A window with the root navigator whose only route is "/dashboard", and the app frame's back
    // keys.
    DashboardPage* openDashboard(QSize size)
    {
        setWindowSize(size);
        window = std::make_unique<QWidget>();
        window->resize(size);
        nav = new platform::Navigator(window.get());
        nav->setObjectName(u"rootNavigator"_s);
        nav->setRouteGenerator(&AppRouter::generateRoute);
        nav->addObserver(&routeObserver());
        nav->setGeometry(QRect(QPoint(0, 0), size));
        platform::Navigator::setRoot(nav);
        new platform::BackKeys(window.get());
        nav->pushNamed(u"/dashboard"_s);
        window->show();
        window->activateWindow();
        return dashboard();
    }

    DashboardPage* dashboard() const { return nav ? nav->findChild<DashboardPage*>() : nullptr; }

    // The popup dialog on top of the root navigator, or nullptr.
    DesktopPopupDialog* popupDialog() const
    {
        platform::Route* top = nav ? nav->currentRoute() : nullptr;
        auto* overlay = top ? qobject_cast<platform::DialogOverlay*>(top->widget()) : nullptr;
        return overlay ? qobject_cast<DesktopPopupDialog*>(overlay->dialog()) : nullptr;
    }
    // Waits for the dashboard's popup to come on top and closes it with its close button; false
    // when none came or it did not close.
    bool closePopup(int timeoutMs = 10000)
    {
        if (!QTest::qWaitFor([this] { return popupDialog() != nullptr; }, timeoutMs))
            return false;
        QPointer<DesktopPopupDialog> dialog = popupDialog();
        QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
        return QTest::qWaitFor([&dialog] { return !dialog; }, timeoutMs);
    }

    void closeWindow()
    {
        if (nav)
            nav->removeObserver(&routeObserver());
        platform::Navigator::setRoot(nullptr);
        window.reset();
        nav = nullptr;
    }
};

}
