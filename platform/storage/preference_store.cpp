/*
 * Keeps a JSON object in memory as the working copy and writes it out whole after changes. The
 * constructor loads it once; the setters go through set() and removals through the list form of
 * remove(), and both end in save(). m_unsaved ties these together: save() raises it first and
 * lowers it only after a successful commit, so a failed or postponed write stays pending for the
 * next change or the end of a batch.
 */
#include "platform/storage/preference_store.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QStandardPaths>

Q_LOGGING_CATEGORY(lcPreferences, "velmora.platform.preferences")

namespace platform {

PreferenceStore::PreferenceStore()
    : m_path(filePath())
{
    load();
}

PreferenceStore& PreferenceStore::instance()
{
    static PreferenceStore store;
    return store;
}

QString PreferenceStore::filePath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("preferences.json"));
}

void PreferenceStore::load()
{
    QFile file(m_path);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        setAside(file.errorString());
        return;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    // Closed before setAside() may rename it, since Windows refuses to rename a file that is open
    // this way.
    file.close();
    if (error.error != QJsonParseError::NoError) {
        setAside(error.errorString());
        return;
    }
    if (!doc.isObject()) {
        setAside(QStringLiteral("not a JSON object"));
        return;
    }
    m_values = doc.object();
}

void PreferenceStore::setAside(const QString& reason)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = m_path + QStringLiteral(".corrupt-") + stamp;
    // QFile::rename() does not overwrite, so a taken name gets a number: a second file set aside
    // within the same second ends in -2, a third in -3.
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = m_path + QStringLiteral(".corrupt-") + stamp + u'-' + QString::number(n);
    if (QFile::rename(m_path, target)) {
        m_setAsidePath = target;
        qCWarning(lcPreferences).noquote()
            << QStringLiteral("preference file unreadable (%1), moved to %2; starting empty").arg(reason, target);
    } else {
        qCWarning(lcPreferences).noquote()
            << QStringLiteral("preference file unreadable (%1) and not movable; starting empty").arg(reason);
    }
}

bool PreferenceStore::contains(const QString& key) const
{
    return m_values.contains(key);
}

std::optional<QString> PreferenceStore::getString(const QString& key) const
{
    // An absent key gives an undefined value, which fails isString() as a wrong type does, so both
    // end as none.
    const QJsonValue value = m_values.value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

std::optional<bool> PreferenceStore::getBool(const QString& key) const
{
    const QJsonValue value = m_values.value(key);
    if (!value.isBool())
        return std::nullopt;
    return value.toBool();
}

QStringList PreferenceStore::keys() const
{
    return m_values.keys();
}

bool PreferenceStore::setString(const QString& key, const QString& value)
{
    return set(key, value);
}

bool PreferenceStore::setBool(const QString& key, bool value)
{
    return set(key, value);
}

bool PreferenceStore::set(const QString& key, const QJsonValue& value)
{
    // An equal value skips the disk only when nothing is pending; after a failed write, setting
    // the same value again retries it. A new key never matches, as value() gives undefined for it.
    if (!m_unsaved && m_values.value(key) == value)
        return true;
    m_values.insert(key, value);
    return save();
}

bool PreferenceStore::remove(const QString& key)
{
    return remove(QStringList { key });
}

bool PreferenceStore::remove(const QStringList& keys)
{
    bool changed = false;
    for (const QString& key : keys) {
        if (m_values.contains(key)) {
            m_values.remove(key);
            changed = true;
        }
    }
    // Removing only absent keys still saves when an earlier write is pending.
    if (!changed && !m_unsaved)
        return true;
    return save();
}

PreferenceStore::Batch::Batch(PreferenceStore& store)
    : m_store(store)
{
    ++m_store.m_openBatches;
}

PreferenceStore::Batch::~Batch()
{
    // With two batches open, the end of the first takes the count from 2 to 1 and writes nothing;
    // the second reaches 0 and saves.
    if (--m_store.m_openBatches == 0 && m_store.m_unsaved)
        m_store.save();
}

bool PreferenceStore::save()
{
    m_unsaved = true;
    if (m_openBatches > 0)
        return true;
    const QString dir = QFileInfo(m_path).absolutePath();
    if (!QDir().mkpath(dir)) {
        qCWarning(lcPreferences).noquote() << "cannot create" << dir;
        return false;
    }
    // QSaveFile writes to a temporary file and replaces the target in commit(), so returning
    // before that leaves the old file as it was.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly)) {
        qCWarning(lcPreferences).noquote() << QStringLiteral("cannot write %1: %2").arg(m_path, file.errorString());
        return false;
    }
    // The file holds the session token: readable by its owner only.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(QJsonDocument(m_values).toJson(QJsonDocument::Indented));
    // An error in write() above also makes commit() fail, so it is caught here.
    if (!file.commit()) {
        qCWarning(lcPreferences).noquote() << QStringLiteral("cannot write %1: %2").arg(m_path, file.errorString());
        return false;
    }
    m_unsaved = false;
    return true;
}

}
