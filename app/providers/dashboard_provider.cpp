/*
 * Loads and holds what the dashboard shows: the dashboard record, the user information, the
 * profile from the stored login record and the result of the device lookup. Each network load runs
 * in its own flight and tests after its waits whether its session is still the current one, so a
 * late reply cannot fill in data after a logout. ensureLoaded() starts the first loads and a
 * repaint timer once; reset() drops everything and allows that start again. The device lookup is
 * started separately through checkDeviceDetails(). A failed load leaves the earlier data in place.
 */
#include "app/providers/dashboard_provider.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QLoggingCategory>
#include <QTimer>

#include "app/providers/session_request.h"
#include "build_settings.h"
#include "core/data/preference_keys.h"
#include "core/data/shared_preferences_helper.h"
#include "core/api/off_thread.h"
#include "core/models/app_data.h"
#include "core/models/json_reader.h"

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcDashboard, "velmora.dashboard")

namespace {

constexpr int kDefaultRepaintMs = 60000;

// A setting that is not a whole number, or is zero or negative, falls back to the default: "5000"
// gives 5000 ms, while "0" and "abc" give 60000 ms. A zero interval would make the timer fire
// continuously.
int repaintIntervalMs()
{
    bool ok = false;
    const int ms = BuildSettings::DASHBOARD_REPAINT_MS().toInt(&ok);
    return ok && ms > 0 ? ms : kDefaultRepaintMs;
}

// A text of the login record for the profile: the empty text when absent, none when not a text.
std::optional<QString> profileText(const QJsonObject& record, const QString& key, QString* error)
{
    const QJsonValue value = record.value(key);
    if (value.isNull() || value.isUndefined())
        return QString();
    if (value.isString())
        return value.toString();
    // Keeps the first problem when several fields are of the wrong kind, as the caller passes the
    // same error text for each of them.
    if (error->isEmpty())
        *error = key + u": expected a text, found "_s + jsonKindName(value);
    return std::nullopt;
}

}

DashboardProvider::DashboardProvider() = default;

DashboardProvider::~DashboardProvider()
{
    dispose();
}

// The saved-data read is not part of this, because it finishes before its call returns.
bool DashboardProvider::isLoading() const
{
    return m_dashboardLoad.isRunning() || m_profileLoad.isRunning() || m_deviceCheck.isRunning();
}

// The timer does not exist before the first start, nor after reset() or dispose().
bool DashboardProvider::isTimerRunning() const
{
    return m_timer && m_timer->isActive();
}

QCoro::Task<> DashboardProvider::ensureLoaded()
{
    if (!m_loaded) {
        // Raised before the loads start, because they notify listeners at once and a listener
        // calling back in here must not start them a second time. The tasks returned below can be
        // dropped, since the flights are what gets joined.
        m_loaded = true;
        getDashboardData();
        getUserSavedData();
        getProfileData();
        startTimer();
    }
    // Later calls come straight here and wait for whatever still runs, including a device lookup
    // that was started elsewhere.
    return platform::SingleFlight::joinAll({ &m_dashboardLoad, &m_profileLoad, &m_deviceCheck });
}

QCoro::Task<> DashboardProvider::getDashboardData()
{
    return m_dashboardLoad.run(this, &DashboardProvider::loadDashboard);
}

QCoro::Task<> DashboardProvider::getProfileData()
{
    return m_profileLoad.run(this, &DashboardProvider::loadProfile);
}

QCoro::Task<std::optional<QString>> DashboardProvider::checkDeviceDetails()
{
    return m_deviceCheck.run(this, &DashboardProvider::lookUpDevice);
}

// The loads below run as their flights' loads: the end of each, whatever the path, notifies once.

QCoro::Task<> DashboardProvider::loadDashboard()
{
    const auto request = SessionRequest::begin(m_dashboardLoad);
    if (!request) // signed out: nothing to ask for
        co_return;
    notifyListeners(); // loading

    ApiFields fields {
        { u"what_data"_s, u"std_dash_board_api"_s },
        { u"auth_token"_s, {} },
        { u"student_id"_s, {} },
    };
    const SessionPost posted = co_await request->post(m_api, u"std_dashboard_api.php"_s, std::move(fields));
    // Tested before the status, so that a reply for an ended session is not counted as a failed
    // load.
    if (posted.stale) // the previous student's record, or nobody's
        co_return;

    const ApiResponse& response = posted.response;
    if (response.statusCode != 200 || !response.hasBody() || response.body.isNull()) {
        countFailedLoad(); // no reply: nothing changes
        co_return;
    }
    QString error;
    std::optional<DashboardModel> model;
    if (response.body.isObject()) {
        // A large record is read off the GUI thread, as its body was decoded.
        auto reader = [body = response.body.toObject()] {
            // The error text travels back with the record instead of being written to a variable
            // of the coroutine, because the reader may run on another thread.
            QString failure;
            std::optional<DashboardModel> record = DashboardModel::fromJson(body, &failure);
            return std::pair { std::move(record), failure };
        };
        std::pair<std::optional<DashboardModel>, QString> read
            = co_await offThreadIfLarge(this, response.size, std::move(reader));
        // Reading a large record is a second wait in which a logout can happen, so the session is
        // tested again before any member changes.
        if (request->stale())
            co_return;
        model = std::move(read.first);
        error = read.second;
    } else {
        error = u"the reply is not an object but "_s + jsonKindName(response.body);
    }
    if (!model) {
        qCDebug(lcDashboard).noquote() << u"❌ Provider Error: "_s + error;
        countFailedLoad();
        co_return;
    }
    m_dashboardModel = std::move(model);
    m_studentData = m_dashboardModel->studentdata();
    m_studentDataLink = m_dashboardModel->studentdatalink();
    m_preoriration = m_dashboardModel->preoriration();
    // House and videos are replaced only when the reply has them; a reply without a house keeps
    // the one shown before. The three members above are overwritten by every reply that could be
    // read.
    if (const auto& house = m_dashboardModel->house())
        m_houses = { *house };
    if (const auto& videos = m_dashboardModel->vleVideo())
        m_vleVideos = videos->getVlevideo();
    qCDebug(lcDashboard).noquote() << u"✅ Dashboard Parsed: Houses: "_s + QString::number(m_houses.size())
            + u", Videos: "_s + QString::number(m_vleVideos.size()) + u", Popups: "_s
            + QString::number(m_dashboardModel->popups().size());
    // A logout stopped the repaint; the next student's dashboard needs it again.
    if (!isTimerRunning())
        startTimer();
}

// Reads stored preferences and finishes without suspending; the co_return at the end just makes it
// a coroutine like the other loads. Listeners are notified even when the login record is absent or
// unreadable, since the welcome video and the student id may have changed.
QCoro::Task<> DashboardProvider::getUserSavedData()
{
    const auto recordText = SharedPreferencesHelper::getString(PreferenceKeys::loginResponse);
    m_welcomeVideo = SharedPreferencesHelper::getString(PreferenceKeys::welcomeVideo);
    m_welcomeVideoLink = SharedPreferencesHelper::getString(PreferenceKeys::welcomeVideoLink);
    m_studentId = SharedPreferencesHelper::getString(PreferenceKeys::studentCode);
    m_hasWelcomeVideoLink = m_welcomeVideoLink && !m_welcomeVideoLink->isEmpty();

    if (recordText) {
        QString error;
        QJsonParseError parseError;
        const QJsonDocument doc = QJsonDocument::fromJson(recordText->toUtf8(), &parseError);
        if (parseError.error != QJsonParseError::NoError) {
            error = parseError.errorString();
        } else if (!doc.isObject()) {
            error = u"the record is not an object"_s;
        } else {
            const QJsonObject record = doc.object();
            // The stored student code has priority. The login record's student_id stands in when
            // that code is absent or empty, and is then stored under its own preference key.
            if (!m_studentId || m_studentId->isEmpty()) {
                const QString id = jsonTextForm(record.value(u"student_id"_s)).value_or(QString());
                if (!id.isEmpty()) {
                    m_studentId = id;
                    SharedPreferencesHelper::setString(PreferenceKeys::studentId, id);
                }
            }
            const auto name = profileText(record, u"name"_s, &error);
            const auto image = profileText(record, u"image"_s, &error);
            const auto code = profileText(record, u"student_code"_s, &error);
            const auto ecard = profileText(record, u"ecard"_s, &error);
            // The profile is replaced as a whole or not at all. A missing image passes as the
            // empty text, but an image given as a number yields no value and keeps the previous
            // profile.
            if (name && image && code && ecard)
                m_profile = Profile(*name, *image, *code, *ecard);
        }
        if (!error.isEmpty())
            qCDebug(lcDashboard).noquote() << u"[DashboardProvider] Failed to decode login_response: "_s + error;
    }
    notifyListeners();
    co_return;
}

QCoro::Task<> DashboardProvider::loadProfile()
{
    const auto request = SessionRequest::begin(m_profileLoad);
    if (!request) // signed out: nothing to ask for
        co_return;
    notifyListeners(); // loading

    ApiQuery query {
        { u"what_data"_s, u"userinfo"_s },
        { u"auth_token"_s, {} },
        { u"student_id"_s, {} },
    };
    const SessionReply reply = co_await request->get(m_api, u"vle_apis.php"_s, std::move(query));
    if (reply.stale)
        co_return;
    if (!reply.body) {
        qCDebug(lcDashboard).noquote() << u"[DashboardProvider] user information not loaded: "_s + reply.failure;
        countFailedLoad();
        co_return;
    }
    // An empty object changes nothing and is not counted as a failed load.
    if (reply.body->isEmpty())
        co_return;
    const QJsonValue value = reply.body->value(u"userinfo"_s);
    QString error;
    std::optional<Userinfo> info;
    if (value.isObject())
        info = Userinfo::fromJson(value.toObject(), &error);
    else
        error = u"userinfo: expected an object, found "_s + jsonKindName(value);
    if (info) {
        m_userinfo = std::move(info);
    } else {
        qCDebug(lcDashboard).noquote() << u"[DashboardProvider] user information not read: "_s + error;
        countFailedLoad();
    }
}

// Gives "new" when the reply lists no matching record for this device, the record's status when it
// does, and no value when the student is signed out, the session has ended or the lookup failed.
QCoro::Task<std::optional<QString>> DashboardProvider::lookUpDevice()
{
    const auto request = SessionRequest::begin(m_deviceCheck);
    if (!request) // signed out: nothing to ask for
        co_return std::nullopt;
    notifyListeners(); // loading

    const auto details = co_await ApiService::getDeviceDetails();
    // Reading the device identity can outlast the session, so it is tested before a request is
    // sent.
    if (request->stale())
        co_return std::nullopt;
    const QString key = details ? details->value(u"uniqueKey"_s) : QString();

    ApiQuery query { { u"what_data"_s, u"getuserdata"_s }, { u"student_id"_s, {} }, { u"auth_token"_s, {} } };
    const SessionReply reply = co_await request->get(m_api, u"vle_apis.php"_s, std::move(query));
    if (reply.stale)
        co_return std::nullopt;

    std::optional<QString> result;
    QString failure = reply.failure;
    if (reply.body) {
        const QJsonObject& answer = *reply.body;
        const QJsonValue appData = answer.value(u"app_data"_s);
        if (answer.isEmpty()) {
            result = u"new"_s;
        } else if (appData.isUndefined() || appData.isNull() || (appData.isArray() && appData.toArray().isEmpty())) {
            qCDebug(lcDashboard).noquote() << u"🚫 app_data is null or empty - device not registered, returning new"_s;
            result = u"new"_s;
        } else if (const DeviceRecordMatch match = AppData::findDevice(appData, key, UnusableDeviceRecord::Fails);
                   !match.failure.isEmpty()) {
            failure = match.failure;
        } else if (!match.record) {
            // The list was readable but holds no record for this device; match is still in scope
            // from the condition above.
            result = u"new"_s;
        } else {
            const std::optional<QJsonValue>& image = match.record->profileImage();
            // Assigned even when the record has no image, so that an image from an earlier lookup
            // does not remain.
            m_deviceProfileImage = image ? std::optional<QString>(image->toString()) : std::nullopt;
            m_devicePicStatus = match.record->picStatus();
            qCDebug(lcDashboard).noquote()
                << u"📸 Device found - pic_status: "_s + m_devicePicStatus.value_or(u"null"_s);
            result = match.record->status();
        }
    }
    // A failure yields no value rather than "new", so the caller can tell a failed lookup from a
    // device that is not registered.
    if (!failure.isEmpty()) {
        qCDebug(lcDashboard).noquote() << u"[DashboardProvider] device lookup failed: "_s + failure;
        result = std::nullopt;
    }
    co_return result;
}

// The index is not checked against the existing tabs, and listeners are notified even when it is
// unchanged.
void DashboardProvider::setIndex(int index)
{
    m_selectedIndex = index;
    notifyListeners();
}

QList<PopupItem> DashboardProvider::popups() const
{
    return m_dashboardModel ? m_dashboardModel->popups() : QList<PopupItem>();
}

bool DashboardProvider::isClassOngoing(const TimeTable& entry) const
{
    return isClassOngoing(entry, QTime::currentTime());
}

bool DashboardProvider::isClassOngoing(const TimeTable& entry, const QTime& now)
{
    const auto start = entry.startDateTime();
    const auto end = entry.endDateTime();
    // Both ends are exclusive: a class from 10:00 to 11:00 is ongoing at 10:30, but not at exactly
    // 10:00 or 11:00. An entry lacking either time is not ongoing.
    return start && end && *start < now && now < *end;
}

void DashboardProvider::startTimer()
{
    // The connection is made once per timer object. Connecting on each start would notify several
    // times per tick; calling start() on a running timer merely begins its interval anew.
    if (!m_timer) {
        m_timer = std::make_unique<QTimer>();
        QObject::connect(m_timer.get(), &QTimer::timeout, this, [this] { notifyListeners(); });
    }
    m_timer->start(repaintIntervalMs());
}

void DashboardProvider::reset()
{
    // Loads still under way belong to the previous student now; those waiting for them go on.
    m_dashboardLoad.forget();
    m_profileLoad.forget();
    m_deviceCheck.forget();
    // Lets the next ensureLoaded() start the loads again for the new student.
    m_loaded = false;
    m_dashboardModel.reset();
    m_userinfo.reset();
    // Destroying the timer also ends its connection; startTimer() builds a new one when it is next
    // needed.
    m_timer.reset();
    m_selectedIndex = int(DashboardTab::Home);
    // The next student must not be shown, or have the face compared with, the previous student's.
    m_studentId.reset();
    m_profile = Profile::placeholder();
    m_deviceProfileImage.reset();
    m_devicePicStatus.reset();
    // Nor built with the previous student's cards, videos, house or welcome video before the
    // first load of the next one's.
    m_preoriration.reset();
    m_studentData.reset();
    m_studentDataLink.reset();
    m_welcomeVideo.reset();
    m_welcomeVideoLink.reset();
    m_hasWelcomeVideoLink = false;
    m_vleVideos.clear();
    m_houses.clear();
}

void DashboardProvider::dispose()
{
    // Ends the repaint notifications and leaves the loaded data alone. A second call, such as the
    // destructor's, finds an empty pointer and does nothing.
    m_timer.reset();
}
