#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <QCoroTask>

#include "core/api/api_service.h"
#include "core/data/preference_keys.h"
#include "demo_backend.h"
#include "platform/storage/preference_store.h"

// Signs a demo student (the returning one unless `email` says otherwise) in at the demo backend
// (VELMORA_BASE_URL) and stores the login as the login screen does; gives the login record.
inline QJsonObject signInAtDemoBackend(const char* email = DemoBackend::demoEmail)
{
    using namespace Qt::StringLiterals;
    ApiService api;
    const ApiResponse response = QCoro::waitFor(api.postRequest(u"std_login_api.php"_s,
        {
            { u"what_data"_s, u"login_user_std"_s },
            { u"username"_s, QString::fromLatin1(email) },
            { u"raw_pass"_s, QString::fromLatin1(DemoBackend::demoPassword) },
        }));
    QJsonObject record = response.body.toObject();
    platform::PreferenceStore::instance().setString(
        PreferenceKeys::loginResponse, QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact)));
    platform::PreferenceStore::instance().setString(PreferenceKeys::authToken, record.value(u"token"_s).toString());
    return record;
}
