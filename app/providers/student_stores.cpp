#include "app/providers/student_stores.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>

#include "app/main.h"
#include "core/data/preference_keys.h"
#include "platform/modules/module_loader.h"
#include "platform/storage/inside_folder.h"
#include "platform/storage/preference_store.h"
#include "platform/storage/private_temp_dir.h"
#include "platform/widgets/image_loader.h"

Q_LOGGING_CATEGORY(lcStudentStores, "velmora.logout")

namespace {

// The browser's record (its tabs with their addresses, titles and pictures, the favourites, the web
// archives): the archive files it names go with it, but only those in the archive folder, as a
// path in the record may have been edited to name any file of the student's.
void forgetBrowserRecord()
{
    platform::PreferenceStore& store = platform::PreferenceStore::instance();
    const QJsonObject record
        = QJsonDocument::fromJson(store.getString(PreferenceKeys::browser).value_or(QString()).toUtf8()).object();
    for (const QJsonValue archive : record.value(u"webArchives").toObject()) {
        const QString path = archive[u"path"].toString();
        if (!path.isEmpty() && !WEB_ARCHIVE_DIR.isEmpty() && platform::isInsideFolder(path, WEB_ARCHIVE_DIR))
            QFile::remove(path);
    }
}

// The private temporary folder: captured face photos, resume PDFs, copies of picked attachments,
// web archives. Only that folder, never the temporary directory everyone shares.
void forgetTemporaryFiles()
{
    const QString folder = platform::privateTempDir();
    if (folder.isEmpty())
        return;
    const QDir dir(folder);
    const QFileInfoList entries
        = dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        const bool removed = entry.isDir() && !entry.isSymLink() ? QDir(entry.filePath()).removeRecursively()
                                                                 : QFile::remove(entry.filePath());
        if (!removed)
            qCWarning(lcStudentStores) << "a temporary file of the student could not be deleted";
    }
}

void (*popupMediaClear)() = nullptr;

struct Store {
    const char* what;
    void (*forget)();
};

// Every store of the student, in the order the logout clears them.
const Store kStores[] = {
    { "the browser's record and its web archives",
        [] {
            forgetBrowserRecord();
            platform::PreferenceStore::instance().remove(StudentStores::preferenceKeys());
        } },
    { "the picture cache, memory and disk", [] { platform::ImageLoader::instance().clearCache(); } },
    // The session's web environment (cards, full-screen pages, the browser's tabs) is held in memory
    // and dropped; the popup environment's folder (cookies, local and session storage, cache,
    // history of backend pages and video sites) is deleted, or started anew and deleted at the next
    // start when the engine holds it open.
    { "the web environments", [] { platform::ModuleLoader::endWebSession(); } },
    // Media opened, links resolved and pages warmed for this student's popups.
    { "the popups' preloaded media",
        [] {
            if (popupMediaClear)
                popupMediaClear();
        } },
    { "the private temporary files", forgetTemporaryFiles },
};

}

QStringList StudentStores::preferenceKeys()
{
    return {
        PreferenceKeys::browser,
        // Copied from the student's login record at sign-in; the next sign-in writes them again.
        PreferenceKeys::welcomeVideo,
        PreferenceKeys::welcomeVideoLink,
        // The student's answers to the two policies, and whether one is still to be reported.
        PreferenceKeys::agreeCodeConduct,
        PreferenceKeys::agreeCodeConductValue,
        PreferenceKeys::agreeHarrasmentPolicy,
        PreferenceKeys::agreeHarassmentValue,
        PreferenceKeys::codeConductPendingSync,
        PreferenceKeys::harassmentPendingSync,
    };
}

void StudentStores::setPopupMediaClear(void (*clear)())
{
    popupMediaClear = clear;
}

void StudentStores::forgetAll()
{
    for (const Store& store : kStores) {
        // One store failing must not leave the others holding the student's data.
        try {
            store.forget();
        } catch (const std::exception& e) {
            qCWarning(lcStudentStores).noquote() << "clearing" << store.what << "failed:" << e.what();
        }
    }
}
