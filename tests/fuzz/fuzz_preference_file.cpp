// The preference file as a later start finds it: any bytes at its place.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include "fuzz_json.h"
#include "platform/storage/preference_store.h"

using namespace Qt::StringLiterals;

namespace {

// Deletes the files beside the preference file whose names are its own plus ".corrupt-" and a
// suffix. It runs before and after an input, so copies set aside for one input do not pile up for
// the next.
void removeSetAside(const QString& path)
{
    const QFileInfo info(path);
    for (const QString& name : info.dir().entryList({ info.fileName() + u".corrupt-*"_s }, QDir::Files))
        QFile::remove(info.dir().filePath(name));
}

void setUp()
{
    // QFile::open creates a missing file but not its folder, so run() could not write without
    // this.
    QDir().mkpath(QFileInfo(platform::PreferenceStore::filePath()).absolutePath());
}

void run(const QByteArray& input)
{
    const QString path = platform::PreferenceStore::filePath();
    removeSetAside(path);
    {
        // The block ends before the store is built: the destructor flushes and closes the file, so
        // the store finds the whole input on disk.
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate), u"cannot write "_s + path);
        file.write(input.data(), input.size());
    }
    const std::optional<QJsonDocument> doc = fuzz::parseDocument(input);
    // Valid JSON is not enough: [1] is an array, so it must be set aside like broken text.
    const bool readable = doc && doc->isObject();

    platform::PreferenceStore store;
    if (readable) {
        // Every value is there as it was written.
        const QJsonObject values = doc->object();
        FUZZ_CHECK(store.setAsidePath().isEmpty(), u"a readable file was set aside"_s);
        FUZZ_CHECK(store.keys() == values.keys(), u"the keys read are not the file's"_s);
        for (auto it = values.begin(); it != values.end(); ++it) {
            // A value of another type must read as nothing, not be converted: for {"a": true},
            // getString("a") is empty and getBool("a") is true.
            FUZZ_CHECK(store.getString(it.key()) == (it->isString() ? std::optional(it->toString()) : std::nullopt),
                u"a text read as another: "_s + it.key());
            FUZZ_CHECK(store.getBool(it.key()) == (it->isBool() ? std::optional(it->toBool()) : std::nullopt),
                u"a flag read as another: "_s + it.key());
        }
    } else {
        // An unreadable file starts the store empty and is kept aside whole, never lost.
        FUZZ_CHECK(store.keys().isEmpty(), u"values read from an unreadable file"_s);
        FUZZ_CHECK(!store.setAsidePath().isEmpty() && !QFile::exists(path), u"an unreadable file was not set aside"_s);
        QFile aside(store.setAsidePath());
        FUZZ_CHECK(aside.open(QIODevice::ReadOnly) && aside.readAll() == input,
            u"the file set aside is not the file that was there"_s);
    }

    // A change writes a file that the next start reads with every value.
    const QString value = QString::fromUtf8(input.left(64));
    FUZZ_CHECK(store.setString(u"velmora.fuzz"_s, value), u"a change did not reach the disk"_s);
    // The first store is still alive here, so the change must already be on disk and cannot wait
    // for its destructor.
    const platform::PreferenceStore next;
    FUZZ_CHECK(next.setAsidePath().isEmpty(), u"a written file did not read"_s);
    FUZZ_CHECK(next.keys() == store.keys(), u"the next start read other keys"_s);
    for (const QString& key : store.keys()) {
        FUZZ_CHECK(next.getString(key) == store.getString(key), u"the next start read another text: "_s + key);
        FUZZ_CHECK(next.getBool(key) == store.getBool(key), u"the next start read another flag: "_s + key);
    }
    removeSetAside(path);
}

}

VELMORA_FUZZ_TARGET(preference_file, setUp, run)
