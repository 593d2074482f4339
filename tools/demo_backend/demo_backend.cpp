#include "demo_backend.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QUuid>

DemoBackend::DemoBackend(const QString& dataDirectory, QObject* parent)
    : QObject(parent)
    , m_dataDirectory(dataDirectory)
    , m_token(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    m_stub.setFixtureDirectory(dataDirectory);
    installLogin();
}

QJsonObject DemoBackend::data(const QString& name) const
{
    QFile f(QDir(m_dataDirectory).filePath(name + u".json"_qs));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

void DemoBackend::installLogin()
{
    m_stub.setHandler(u"std_login_api.php"_qs, u"login_user_std"_qs, [this](const RecordedRequest& r) {
        const QString user = r.value(QStringLiteral("username"));
        const QString pass = r.value(QStringLiteral("raw_pass"));
        if (user.compare(QLatin1String(demoEmail), Qt::CaseInsensitive) != 0)
            return StubAnswer::json(QJsonObject { { u"status"_qs, 404 }, { u"message"_qs, u"User not found"_qs } });
        if (pass != QLatin1String(demoPassword))
            return StubAnswer::json(QJsonObject { { u"status"_qs, 401 }, { u"message"_qs, u"Invalid password"_qs } });
        QJsonObject record = data(QStringLiteral("login_record"));
        record.insert(u"token"_qs, m_token);
        return StubAnswer::json(record);
    });
}
