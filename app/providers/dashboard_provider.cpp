#include "app/providers/dashboard_provider.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QLoggingCategory>
#include <QTimer>

#include "build_settings.h"
#include "core/data/preference_keys.h"
#include "core/data/shared_preferences_helper.h"
#include "core/models/app_data.h"
#include "core/models/json_reader.h"
#include "platform/storage/preference_store.h"

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcDashboard, "velmora.dashboard")

namespace {

constexpr int kDefaultRepaintMs = 60000;

int repaintIntervalMs()
{
    bool ok = false;
    const int ms = BuildSettings::DASHBOARD_REPAINT_MS().toInt(&ok);
    return ok && ms > 0 ? ms : kDefaultRepaintMs;
}

// The login record's student_id as the backend expects it in a request: its text form, the empty
// text when the record has none.
QString requestStudentId(const QJsonObject& record)
{
    return jsonTextForm(record.value(u"student_id"_s)).value_or(QString());
}

// What every request of this provider sends: the stored login record and token.
struct Credentials {
    QJsonObject record;
    QString token;
};

// None while signed out: without a login record or a token there is nothing to ask for.
std::optional<Credentials> storedCredentials()
{
    auto record = SharedPreferencesHelper::loginRecord();
    QString token = SharedPreferencesHelper::authToken();
    if (!record || token.isEmpty())
        return std::nullopt;
    return Credentials { std::move(*record), std::move(token) };
}

// A text of the login record for the profile: the empty text when absent, none when not a text.
std::optional<QString> profileText(const QJsonObject& record, const QString& key, QString* error)
{
    const QJsonValue value = record.value(key);
    if (value.isNull() || value.isUndefined())
        return QString();
    if (value.isString())
        return value.toString();
    if (error->isEmpty())
        *error = key + u": expected a text, found "_s + jsonKindName(value);
    return std::nullopt;
}

}

DashboardProvider::DashboardProvider()
{
    getDashboardData();
    getUserSavedData();
    getProfileData();
    startTimer();
}

DashboardProvider::~DashboardProvider()
{
    dispose();
}

bool DashboardProvider::isTimerRunning() const
{
    return m_timer && m_timer->isActive();
}

DashboardProvider::Load DashboardProvider::beginLoad()
{
    Load load { QPointer<DashboardProvider>(this), SessionGuard(), m_resets };
    ++m_runningLoads;
    notifyListeners();
    return load;
}

void DashboardProvider::endLoad(const Load& load)
{
    if (!load.current())
        return;
    if (m_runningLoads > 0)
        --m_runningLoads;
    notifyListeners();
    if (m_runningLoads == 0)
        releaseLoadWaiters();
}

QCoro::Task<> DashboardProvider::loadsEnded()
{
    co_await LoadsEnd { this };
}

void DashboardProvider::releaseLoadWaiters()
{
    if (m_loadWaiters.isEmpty())
        return;
    // Taken now: a waiter that starts waiting again before the queued call runs waits for the
    // next end, and none is resumed twice.
    QMetaObject::invokeMethod(
        this,
        [waiters = std::exchange(m_loadWaiters, {})] {
            for (std::coroutine_handle<> waiter : waiters)
                waiter.resume();
        },
        Qt::QueuedConnection);
}

QCoro::Task<> DashboardProvider::getDashboardData()
{
    const Load load = beginLoad();
    const auto credentials = storedCredentials();
    if (!credentials) {
        notifyListeners();
        endLoad(load);
        co_return;
    }

    // Built before the await: GCC 12 cannot keep a braced list alive across one.
    ApiFields fields {
        { u"what_data"_s, u"std_dash_board_api"_s },
        { u"auth_token"_s, credentials->token },
        { u"student_id"_s, requestStudentId(credentials->record) },
    };
    const ApiResponse response = co_await m_api.postRequest(u"std_dashboard_api.php"_s, std::move(fields));
    if (!load.current()) // the student signed out meanwhile: this is the previous student's record
        co_return;

    if (response.statusCode == 200 && response.hasBody() && !response.body.isNull()) {
        QString error;
        std::optional<DashboardModel> model;
        if (response.body.isObject())
            model = DashboardModel::fromJson(response.body.toObject(), &error);
        else
            error = u"the reply is not an object but "_s + jsonKindName(response.body);
        if (model) {
            m_dashboardModel = std::move(model);
            m_studentData = m_dashboardModel->studentdata();
            m_studentDataLink = m_dashboardModel->studentdatalink();
            m_preoriration = m_dashboardModel->preoriration();
            if (const auto& house = m_dashboardModel->house())
                m_houses = { *house };
            if (const auto& videos = m_dashboardModel->vleVideo())
                m_vleVideos = videos->getVlevideo();
            qCDebug(lcDashboard).noquote() << u"✅ Dashboard Parsed: Houses: "_s + QString::number(m_houses.size())
                    + u", Videos: "_s + QString::number(m_vleVideos.size()) + u", Popups: "_s
                    + QString::number(m_dashboardModel->popups().size());
            notifyListeners();
            // A logout stopped the repaint; the next student's dashboard needs it again.
            if (!isTimerRunning())
                startTimer();
        } else {
            qCDebug(lcDashboard).noquote() << u"❌ Provider Error: "_s + error;
            countFailedLoad();
            notifyListeners();
        }
    } else {
        countFailedLoad();
    }
    endLoad(load);
}

QCoro::Task<> DashboardProvider::getUserSavedData()
{
    platform::PreferenceStore& store = platform::PreferenceStore::instance();
    const auto recordText = store.getString(PreferenceKeys::loginResponse);
    m_welcomeVideo = store.getString(PreferenceKeys::welcomeVideo);
    m_welcomeVideoLink = store.getString(PreferenceKeys::welcomeVideoLink);
    m_studentId = store.getString(PreferenceKeys::studentCode);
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
            if (!m_studentId || m_studentId->isEmpty()) {
                const QString id = requestStudentId(record);
                if (!id.isEmpty()) {
                    m_studentId = id;
                    store.setString(PreferenceKeys::studentId, id);
                }
            }
            const auto name = profileText(record, u"name"_s, &error);
            const auto image = profileText(record, u"image"_s, &error);
            const auto code = profileText(record, u"student_code"_s, &error);
            const auto ecard = profileText(record, u"ecard"_s, &error);
            if (name && image && code && ecard)
                m_profile = Profile(*name, *image, *code, *ecard);
        }
        if (!error.isEmpty())
            qCDebug(lcDashboard).noquote() << u"[DashboardProvider] Failed to decode login_response: "_s + error;
    }
    notifyListeners();
    co_return;
}

QCoro::Task<> DashboardProvider::getProfileData()
{
    const Load load = beginLoad();
    const auto credentials = storedCredentials();
    if (!credentials) {
        notifyListeners();
        endLoad(load);
        co_return;
    }

    ApiQuery query {
        { u"what_data"_s, u"userinfo"_s },
        { u"auth_token"_s, credentials->token },
        { u"student_id"_s, requestStudentId(credentials->record) },
    };
    try {
        const QJsonObject reply = co_await m_api.fetchDataWithParams(u"vle_apis.php"_s, std::move(query));
        if (!load.current())
            co_return;
        if (!reply.isEmpty()) {
            const QJsonValue value = reply.value(u"userinfo"_s);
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
        notifyListeners();
    } catch (const ApiException& e) {
        if (!load.current())
            co_return;
        qCDebug(lcDashboard).noquote() << u"[DashboardProvider] user information not loaded: "_s + e.message();
        countFailedLoad();
        notifyListeners();
    }
    endLoad(load);
}

QCoro::Task<std::optional<QString>> DashboardProvider::checkDeviceDetails()
{
    const auto credentials = storedCredentials();
    if (!credentials) {
        notifyListeners();
        co_return std::nullopt;
    }
    const Load load = beginLoad();

    const auto details = co_await ApiService::getDeviceDetails();
    if (!load.current())
        co_return std::nullopt;
    const QString key = details ? details->value(u"uniqueKey"_s) : QString();

    std::optional<QString> result;
    QString failure;
    ApiQuery query {
        { u"what_data"_s, u"getuserdata"_s },
        { u"student_id"_s, requestStudentId(credentials->record) },
        { u"auth_token"_s, credentials->token },
    };
    try {
        const QJsonObject reply = co_await m_api.fetchDataWithParams(u"vle_apis.php"_s, std::move(query));
        if (!load.current())
            co_return std::nullopt;
        const QJsonValue appData = reply.value(u"app_data"_s);
        if (reply.isEmpty()) {
            result = u"new"_s;
        } else if (appData.isUndefined() || appData.isNull() || (appData.isArray() && appData.toArray().isEmpty())) {
            qCDebug(lcDashboard).noquote() << u"🚫 app_data is null or empty - device not registered, returning new"_s;
            result = u"new"_s;
        } else if (!appData.isArray()) {
            failure = u"app_data is "_s + jsonKindName(appData);
        } else if (const auto records = AppData::fromJsonList(appData.toArray()); !records) {
            failure = u"a device record does not read"_s;
        } else {
            const AppData* mine = nullptr;
            for (const AppData& r : *records) {
                if (r.deviceId() && *r.deviceId() == key) {
                    mine = &r;
                    break;
                }
            }
            if (!mine) {
                result = u"new"_s;
            } else if (const auto& image = mine->profileImage(); image && !image->isString()) {
                failure = u"profile_image is "_s + jsonKindName(*image);
            } else {
                m_deviceProfileImage = image ? std::optional<QString>(image->toString()) : std::nullopt;
                m_devicePicStatus = mine->picStatus();
                qCDebug(lcDashboard).noquote()
                    << u"📸 Device found - pic_status: "_s + m_devicePicStatus.value_or(u"null"_s);
                notifyListeners();
                result = mine->status();
            }
        }
    } catch (const ApiException& e) {
        if (!load.current())
            co_return std::nullopt;
        failure = e.message();
    }
    if (!failure.isEmpty()) {
        qCDebug(lcDashboard).noquote() << u"[DashboardProvider] device lookup failed: "_s + failure;
        notifyListeners();
        result = std::nullopt;
    }
    endLoad(load);
    co_return result;
}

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
    return start && end && *start < now && now < *end;
}

void DashboardProvider::startTimer()
{
    if (!m_timer) {
        m_timer = std::make_unique<QTimer>();
        QObject::connect(m_timer.get(), &QTimer::timeout, this, [this] { notifyListeners(); });
    }
    m_timer->start(repaintIntervalMs());
}

void DashboardProvider::reset()
{
    ++m_resets; // loads still under way belong to the previous student now
    m_dashboardModel.reset();
    m_userinfo.reset();
    m_timer.reset();
    m_runningLoads = 0;
    releaseLoadWaiters();
    m_selectedIndex = int(DashboardTab::Home);
    // The next student must not be shown, or have the face compared with, the previous student's.
    m_studentId.reset();
    m_profile = Profile::placeholder();
    m_deviceProfileImage.reset();
    m_devicePicStatus.reset();
}

void DashboardProvider::dispose()
{
    m_timer.reset();
}
