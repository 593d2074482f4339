#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace platform {

// The user's small persistent values: strings and booleans by key, in one JSON file per user under
// the application's data folder. Reads come from an in-memory copy loaded once; every change
// rewrites the whole file atomically, so a crash never leaves half a file behind. A file that does
// not parse is moved aside under a dated name and the store starts empty.
//
// The program uses instance(); another object over the same file is what a later run would see.
// Not thread-safe: use it from the UI thread.
class PreferenceStore {
public:
    PreferenceStore();
    static PreferenceStore& instance();
    static QString filePath();

    bool contains(const QString& key) const;
    // None when the key is absent or holds another type.
    std::optional<QString> getString(const QString& key) const;
    std::optional<bool> getBool(const QString& key) const;
    QStringList keys() const;

    // Each change takes effect in memory at once; the answer is whether it also reached the disk
    // (inside a Batch: true, and the batch's end writes). A failed write is retried with the next
    // change, which rewrites the whole file.
    bool setString(const QString& key, const QString& value);
    bool setBool(const QString& key, bool value);
    bool remove(const QString& key);
    bool remove(const QStringList& keys);

    // Where an unreadable file was moved at load; empty when the file loaded cleanly.
    QString setAsidePath() const { return m_setAsidePath; }

    // While a batch is open, the changes to `store` take effect in memory and reach the disk
    // together, in one write when the outermost open batch ends: storing a record's values costs
    // one write (and one wait for the disk), not one a value.
    class Batch {
    public:
        explicit Batch(PreferenceStore& store = instance());
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        PreferenceStore& m_store;
    };

private:
    void load();
    void setAside(const QString& reason);
    bool set(const QString& key, const QJsonValue& value);
    bool save();

    QString m_path;
    QString m_setAsidePath;
    QJsonObject m_values;
    bool m_unsaved = false;
    int m_openBatches = 0;
};

}
