/*
 * Reads single booleans from a JSON preference file and removes keys from it. Each call reads the
 * whole file again and nothing is cached, so a change on disk is seen by the next call.
 */
#include "app/startup_preferences.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QStandardPaths>

Q_LOGGING_CATEGORY(lcStartupPreferences, "velmora.preferences")

namespace {
std::optional<QJsonObject> readObject()
{
    QFile file(StartupPreferences::filePath());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
    // Text that does not parse gives a null document, so this one check covers both broken JSON
    // and a valid array.
    if (!doc.isObject())
        return std::nullopt;
    return doc.object();
}
}

QString StartupPreferences::filePath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("preferences.json"));
}

std::optional<bool> StartupPreferences::readBool(const QString& key)
{
    const std::optional<QJsonObject> values = readObject();
    if (!values)
        return std::nullopt;
    const QJsonValue value = values->value(key);
    if (!value.isBool())
        return std::nullopt;
    return value.toBool();
}

void StartupPreferences::removeKeys(const QStringList& keys)
{
    std::optional<QJsonObject> values = readObject();
    if (!values)
        return;
    bool changed = false;
    for (const QString& key : keys) {
        if (values->contains(key)) {
            values->remove(key);
            changed = true;
        }
    }
    // Without a removed key the file is not rewritten.
    if (!changed)
        return;
    // Written whole and atomically: a crash never leaves half a preference file.
    QSaveFile file(filePath());
    // The checks stop at the first failure, so commit() runs only after a successful write; until
    // it succeeds, the old file stays in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(*values).toJson()) < 0 || !file.commit())
        qCWarning(lcStartupPreferences).noquote() << "preference file not updated:" << file.errorString();
}
