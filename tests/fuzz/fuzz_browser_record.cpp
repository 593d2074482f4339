// The in-app browser's record as a later start finds it under the preference "browser": any text.
// What restores writes itself back as the same record, and clearing the restored archives deletes
// nothing outside the archive folder, whatever paths the record names. Its parts (icons,
// favourites, archives, settings, pages) on any object of the input.
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <QCoroTask>

#include "app/main.h"
#include "app/providers/vle/browser_model.h"
#include "app/providers/vle/web_view_model.h"
#include "core/data/preference_keys.h"
#include "fuzz_json.h"
#include "platform/storage/preference_store.h"

using namespace Qt::StringLiterals;

namespace {

// Relative to the working folder, so that seeds can name them: "archives/page.mht" may be deleted,
// "keep/notes.txt" (also "archives/../keep/notes.txt") never.
const QString kInside = u"archives/page.mht"_s;
const QString kOutside = u"keep/notes.txt"_s;

void writeFile(const QString& path)
{
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate), u"cannot write "_s + path);
    file.write("x");
}

// A part reads, or names the member that stopped it; one that reads writes itself back as read.
template <class T> void readPart(const QJsonObject& json)
{
    const std::optional<T> part = fuzz::readRecord<T>(json);
    if (!part)
        return;
    const QByteArray written = part->toMap().toJson();
    const std::optional<QJsonDocument> doc = fuzz::parseDocument(written);
    FUZZ_CHECK(doc && doc->isObject(), u"a part written as no JSON object: "_s + QString::fromUtf8(written));
    QString again;
    const std::optional<T> reread = T::fromJson(doc->object(), &again);
    FUZZ_CHECK(reread, u"a part written back does not read again ("_s + again + u"): "_s + QString::fromUtf8(written));
    FUZZ_CHECK(reread->toMap().toJson() == written,
        u"a part written back reads as another: "_s + QString::fromUtf8(written) + u" became "_s
            + QString::fromUtf8(reread->toMap().toJson()));
}

void readPage(const QJsonObject& json)
{
    QString error;
    const std::unique_ptr<WebViewModel> page = WebViewModel::fromMap(json, &error);
    if (!page) {
        fuzz::checkFailureNamesAField(json, error);
        return;
    }
    const QByteArray written = page->toMap().toJson();
    const std::optional<QJsonDocument> doc = fuzz::parseDocument(written);
    FUZZ_CHECK(doc && doc->isObject(), u"a page written as no JSON object"_s);
    const std::unique_ptr<WebViewModel> reread = WebViewModel::fromMap(doc->object(), &error);
    FUZZ_CHECK(reread && reread->toMap().toJson() == written,
        u"a page written back reads as another: "_s + QString::fromUtf8(written));
}

QByteArray restored(const QString& text, BrowserModel& model)
{
    FUZZ_CHECK(platform::PreferenceStore::instance().setString(PreferenceKeys::browser, text),
        u"the record did not reach the disk"_s);
    QCoro::waitFor(model.restore());
    const int tabs = int(model.webViewTabs().size());
    const int current = model.currentTabIndex();
    FUZZ_CHECK(tabs ? current >= 0 && current < tabs : current == -1,
        u"a current tab that is not there: "_s + QString::number(current));
    for (int i = 0; i < tabs; ++i)
        FUZZ_CHECK(model.webViewTabs().at(i)->tabIndex() == i, u"a tab out of its place"_s);
    return model.toMap().toJson();
}

void dropTabs(BrowserModel& model)
{
    model.closeAllTabs();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void setUp()
{
    // The working folder is this run's own home.
    QDir::setCurrent(QDir::homePath());
    QDir().mkpath(u"archives"_s);
    QDir().mkpath(u"keep"_s);
    QDir().mkpath(QFileInfo(platform::PreferenceStore::filePath()).absolutePath());
    WEB_ARCHIVE_DIR = QDir::current().filePath(u"archives"_s);
}

void run(const QByteArray& input)
{
    writeFile(kInside);
    writeFile(kOutside);
    {
        BrowserModel first;
        const QByteArray written = restored(QString::fromUtf8(input), first);
        // The next start reads what this one wrote, and writes it again the same.
        BrowserModel second;
        const QByteArray again = restored(QString::fromUtf8(written), second);
        FUZZ_CHECK(again == written,
            u"a restored record written back reads as another: "_s + QString::fromUtf8(written) + u" became "_s
                + QString::fromUtf8(again));
        first.clearWebArchives();
        FUZZ_CHECK(QFile::exists(kOutside), u"clearing the archives deleted a file outside their folder"_s);
        dropTabs(first);
        dropTabs(second);
    }

    fuzz::forEachObjectIn(input, [](const QJsonObject& json) {
        readPart<Favicon>(json);
        readPart<FavoriteModel>(json);
        readPart<WebArchiveModel>(json);
        readPart<BrowserSettings>(json);
        readPage(json);
    });
}

}

VELMORA_FUZZ_TARGET(browser_record, setUp, run)
