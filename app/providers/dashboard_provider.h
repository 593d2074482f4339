#pragma once

#include <QList>
#include <QString>
#include <QTime>

#include <QCoroTask>

#include <memory>
#include <optional>

#include "core/api/api_service.h"
#include "core/models/dashboard_model.h"
#include "core/models/house.h"
#include "core/models/popup_item.h"
#include "core/models/profile.h"
#include "core/models/time_table.h"
#include "core/models/userinfo.h"
#include "core/models/vle_video.h"
#include "app/routes/dashboard_tab.h"
#include "core/notifiers/my_change_notifier.h"
#include "platform/ui/single_flight.h"

class QTimer;

// The signed-in student's dashboard: the dashboard record and what other screens take from it, the
// student's details and short profile, the selected dashboard tab, the picture fields of this
// computer's device registration, and a repaint timer for the views that depend on the clock.
// Created on its first lookup, doing nothing; its first use is ensureLoaded().
class DashboardProvider final : public MyChangeNotifier {
    Q_OBJECT
public:
    DashboardProvider();
    ~DashboardProvider() override;

    // The last dashboard record that read; none before the first and after a logout.
    const std::optional<DashboardModel>& dashboardModel() const { return m_dashboardModel; }
    // The student's details from the backend; none until they have loaded.
    const std::optional<Userinfo>& userinfo() const { return m_userinfo; }
    // From the stored login record; a placeholder until it is read.
    const Profile& profile() const { return m_profile; }
    // True while any load of this provider is still under way.
    bool isLoading() const;
    // The first use since the provider was created or reset: reads the saved user data, starts the
    // dashboard record and user information loads and the repaint timer. Later calls start
    // nothing. Every call ends once no load of this provider is under way (at once when none is),
    // a logout's reset ending the wait too; the waiter resumes from the event loop.
    QCoro::Task<> ensureLoaded();
    int selectedIndex() const { return m_selectedIndex; }
    // The stored "student_code", else the login record's student_id.
    const std::optional<QString>& studentId() const { return m_studentId; }
    // From the dashboard record: the orientation flag, the update-details flag and form address.
    const std::optional<QString>& preoriration() const { return m_preoriration; }
    const std::optional<QString>& studentData() const { return m_studentData; }
    const std::optional<QString>& studentDataLink() const { return m_studentDataLink; }
    // The stored welcome-video preferences ("true"/"false" and the video's address).
    const std::optional<QString>& welcomeVideo() const { return m_welcomeVideo; }
    // The student has a welcome video: the stored "welcome_video" is "true". The one answer for the
    // home page's gallery card and the dashboard's welcome dialog.
    bool isWelcomeVideoWanted() const { return m_welcomeVideo.value_or(QString()) == QStringLiteral("true"); }
    const std::optional<QString>& welcomeVideoLink() const { return m_welcomeVideoLink; }
    bool hasWelcomeVideoLink() const { return m_hasWelcomeVideoLink; }
    // The video categories and the house of the last record that had them.
    const QList<VleVideoItem>& vleVideos() const { return m_vleVideos; }
    const QList<House>& houses() const { return m_houses; }
    // Of this computer's device record, as the last device lookup found it.
    const std::optional<QString>& deviceProfileImage() const { return m_deviceProfileImage; }
    const std::optional<QString>& devicePicStatus() const { return m_devicePicStatus; }
    // Whether the repaint timer runs.
    bool isTimerRunning() const;

    // Loads the dashboard record; a call while a load runs waits for that one.
    QCoro::Task<> getDashboardData();
    // Reads the stored login record and the welcome-video preferences.
    QCoro::Task<> getUserSavedData();
    // Loads the student's details; a call while a load runs waits for that one.
    QCoro::Task<> getProfileData();
    // The registration status of this computer's device record ("processing", "approved", ...),
    // "new" when the backend has none for it, none on failure; keeps the record's picture fields.
    // A call while a lookup runs gets that lookup's answer.
    QCoro::Task<std::optional<QString>> checkDeviceDetails();

    // Selects the tab of number `index` (DashboardTab gives the four).
    void setIndex(int index);
    void setIndex(DashboardTab tab) { setIndex(int(tab)); }
    // The tab that the next dashboard opens on, for one that is about to replace the dashboard
    // shown now: no notification, so the present one does not build that tab's page only to drop it.
    void setIndexForNextDashboard(DashboardTab tab) { m_selectedIndex = int(tab); }
    // The dashboard record's popups; empty without a record.
    QList<PopupItem> popups() const;
    // Whether the class of `entry` runs now: strictly after its start and before its end.
    bool isClassOngoing(const TimeTable& entry) const;
    static bool isClassOngoing(const TimeTable& entry, const QTime& now);
    // Starts (or restarts) the periodic repaint: every tick only notifies listeners.
    void startTimer();

    // Logout: the previous student's data, flags and tab go; no notification, no load, no timer.
    void reset() override;
    // Stops the timer.
    void dispose();

private:
    QCoro::Task<> loadDashboard();
    QCoro::Task<> loadProfile();
    QCoro::Task<std::optional<QString>> lookUpDevice();

    ApiService m_api;
    std::optional<DashboardModel> m_dashboardModel;
    std::optional<Userinfo> m_userinfo;
    Profile m_profile = Profile::placeholder();
    int m_selectedIndex = int(DashboardTab::Home);
    std::optional<QString> m_studentId;
    std::optional<QString> m_preoriration;
    std::optional<QString> m_studentData;
    std::optional<QString> m_studentDataLink;
    std::optional<QString> m_welcomeVideo;
    std::optional<QString> m_welcomeVideoLink;
    bool m_hasWelcomeVideoLink = false;
    QList<VleVideoItem> m_vleVideos;
    QList<House> m_houses;
    std::optional<QString> m_deviceProfileImage;
    std::optional<QString> m_devicePicStatus;
    std::unique_ptr<QTimer> m_timer;
    // ensureLoaded() has started the first loads since the provider was created or reset.
    bool m_loaded = false;
    // Each load's end notifies once, with isLoading() already telling the new state.
    platform::SingleFlight m_dashboardLoad { [this] { notifyListeners(); } };
    platform::SingleFlight m_profileLoad { [this] { notifyListeners(); } };
    platform::SingleFlight m_deviceCheck { [this] { notifyListeners(); } };
};
