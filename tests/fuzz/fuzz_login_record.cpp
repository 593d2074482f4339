// The login reply: read by the sign-in, stored whole as the login record, and read again for the
// dashboard's short profile. The backend stub answers the login with the input.
#include <QCoreApplication>
#include <QJsonDocument>

#include <QCoroTask>

#include "app/providers/app_provider.h"
#include "app/providers/dashboard_provider.h"
#include "app/providers/login_provider.h"
#include "backend_stub.h"
#include "core/data/preference_keys.h"
#include "core/data/shared_preferences_helper.h"
#include "fuzz_json.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/provider_registry.h"

using namespace Qt::StringLiterals;

namespace {

BackendStub* stub = nullptr;
QByteArray reply;

void setUp()
{
    stub = new BackendStub;
    FUZZ_CHECK(stub->listenLocal() != 0, u"no port for the backend stub"_s);
    qputenv("VELMORA_BASE_URL", stub->apiBase().toUtf8());
    qputenv("VELMORA_API_TIMEOUT_MS", "20000");
    stub->setHandler(u"std_login_api.php"_s, u"login_user_std"_s,
        [](const RecordedRequest&) { return StubAnswer::raw(reply, 200, "application/json"); });
    // Its creation restores the remembered credentials: the runs start once it has.
    const LoginProvider& login = AppProvider::registry().of<LoginProvider>();
    while (!login.preferencesReady())
        QCoreApplication::processEvents();
    AppProvider::registry().of<DashboardProvider>();
}

// The record's texts for the profile: the empty text for none; none when one of them is no text.
std::optional<Profile> profileOf(const QJsonObject& record)
{
    QStringList texts;
    for (const QString& key : { u"name"_s, u"image"_s, u"student_code"_s, u"ecard"_s }) {
        const QJsonValue v = record.value(key);
        if (!v.isString() && !v.isNull() && !v.isUndefined())
            return std::nullopt;
        texts << v.toString();
    }
    return Profile(texts[0], texts[1], texts[2], texts[3]);
}

void run(const QByteArray& input)
{
    platform::PreferenceStore& store = platform::PreferenceStore::instance();
    store.remove({ PreferenceKeys::loginResponse, PreferenceKeys::authToken, PreferenceKeys::studentId,
        PreferenceKeys::studentCode });
    reply = QByteArray(input.constData(), input.size()); // the input goes when the run ends
    stub->clearRequests();

    LoginProvider& login = AppProvider::registry().of<LoginProvider>();
    const bool signedIn = QCoro::waitFor(login.login(u"student@velmora.example"_s, u"secret"_s));
    const std::optional<QJsonObject> stored = SharedPreferencesHelper::loginRecord();
    if (!signedIn) {
        // A refused or unreadable reply keeps nothing and tells the student something.
        FUZZ_CHECK(!stored, u"a refused login stored a record: "_s + QString::fromUtf8(reply));
        FUZZ_CHECK(
            !login.errorMessage().isEmpty(), u"a refused login without a message: "_s + QString::fromUtf8(reply));
        return;
    }
    // Accepted: the record is kept whole, as the backend sent it.
    const std::optional<QJsonDocument> sent = fuzz::parseDocument(reply);
    FUZZ_CHECK(
        sent && sent->isObject(), u"a login accepted from a reply that is no object: "_s + QString::fromUtf8(reply));
    const QJsonObject record = sent->object();
    FUZZ_CHECK(stored && *stored == fuzz::throughText(record),
        u"the stored record is not the reply: "_s + (stored ? fuzz::compact(*stored) : u"none"_s));
    const QJsonValue token = record.value(u"token"_s);
    FUZZ_CHECK(SharedPreferencesHelper::authToken() == token.toString(),
        u"the stored token is not the reply's: "_s + SharedPreferencesHelper::authToken());

    // The profile takes the record's texts, or stays as it was when one of them is no text.
    DashboardProvider& dashboard = AppProvider::registry().of<DashboardProvider>();
    const Profile before = dashboard.profile();
    QCoro::waitFor(dashboard.getUserSavedData());
    const Profile expected = profileOf(record).value_or(before);
    FUZZ_CHECK(dashboard.profile() == expected,
        u"the profile is not the record's: "_s + dashboard.profile().name() + u" / "_s
            + dashboard.profile().studentCode());
}

}

VELMORA_FUZZ_TARGET(login_record, setUp, run)
