/*
 * Gives the resume tests a signed-in student, a stubbed backend and one way to work with the
 * different entry providers. signIn writes the stored preferences, installResumeBackend registers
 * the answers, and waitUntilLoaded then starts a provider's load and polls until it has settled,
 * so the first two belong before the third. The remaining helpers choose the concrete provider for
 * a list, route saves and deletes to it, and turn a recorded request into text that a test can
 * compare.
 */
#pragma once

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QTest>

#include <memory>
#include <optional>

#include <QCoroTask>

#include "app/providers/activities_provider.h"
#include "app/providers/education_provider.h"
#include "app/providers/experience_provider.h"
#include "app/providers/resume_builder_provider.h"
#include "app/providers/skills_provider.h"
#include "backend_stub.h"
#include "core/data/preference_keys.h"
#include "platform/storage/preference_store.h"

// What the resume tests share: the signed-in student and a backend stub that answers every call of
// the resume record and its entries as a backend that accepts everything.
namespace ResumeSupport {

using namespace Qt::StringLiterals;

inline const QString kApis = u"vle_apis.php"_s;
inline const QString kToken = u"tok-5c1e88a0d4"_s;
// Carries the same token as kToken; change the two together.
inline const QString kRecord = uR"({"student_id": "10452", "name": "Amara Okafor", "token": "tok-5c1e88a0d4"})"_s;
// Each name is both a value of the "type" field and the base name of a file in form_options.
// waitUntilLoaded expects four lists, so its count has to follow this one.
inline const QStringList kOptionTypes { u"institute"_s, u"qualification"_s, u"result_status"_s, u"experience"_s };
inline const QStringList kEntryPosts { u"insert_education_post"_s, u"insert_experience_post"_s, u"insert_skills_post"_s,
    u"insert_extra_curricular_post"_s };

// No value removes the key, which is not the same as storing an empty string.
inline void setPreference(const QString& key, const std::optional<QString>& value)
{
    if (value)
        platform::PreferenceStore::instance().setString(key, *value);
    else
        platform::PreferenceStore::instance().remove(key);
}

// Passing std::nullopt for one argument leaves that key unset, which gives a half signed-in state
// such as a record without a token.
inline void signIn(const std::optional<QString>& record = kRecord, const std::optional<QString>& token = kToken)
{
    setPreference(PreferenceKeys::loginResponse, record);
    setPreference(PreferenceKeys::authToken, token);
}

inline void signOut()
{
    platform::PreferenceStore::instance().remove({ PreferenceKeys::loginResponse, PreferenceKeys::authToken });
}

inline QString fixturePath(const QString& name)
{
    // The macro has to be defined by the build as a string literal, since QStringLiteral accepts
    // nothing else.
    return QDir(QStringLiteral(VELMORA_RESUME_FIXTURES)).filePath(name);
}

// A missing file ends the whole test program through qFatal. QVERIFY would not compile here,
// because it returns without a value.
inline QJsonObject fixture(const QString& name)
{
    QFile f(fixturePath(name));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return QJsonDocument::fromJson(f.readAll()).object();
}

// Parses JSON written inside a test and aborts on a syntax error, so a typo shows up at once and
// not as an empty object later.
inline QJsonObject json(const QString& text)
{
    QJsonParseError error;
    QJsonObject object = QJsonDocument::fromJson(text.toUtf8(), &error).object();
    if (error.error != QJsonParseError::NoError)
        qFatal("bad JSON in the test: %s", qPrintable(error.errorString()));
    return object;
}

// The record from its fixture, each option list from form_options/<type>.json, a new insert_id for
// every insert and status 200 for updates and deletes. Scripted answers still come first.
inline void installResumeBackend(BackendStub& stub)
{
    stub.setFixtureDirectory(QStringLiteral(VELMORA_RESUME_FIXTURES));
    stub.setHandler(kApis, u"get_form_options"_s, [](const RecordedRequest& r) {
        const QString type = r.value(u"type"_s);
        // Unknown types are turned away before the fixture is read, because fixture() aborts the
        // program when a file is missing. "institute" passes and is answered from
        // form_options/institute.json.
        if (!kOptionTypes.contains(type))
            return StubAnswer::json(QJsonObject { { u"status"_s, 404 }, { u"message"_s, u"No such type"_s } });
        return StubAnswer::json(fixture(u"form_options/"_s + type + u".json"_s));
    });
    // One counter shared by the handlers of all four entry calls; the shared pointer keeps it
    // alive after this function returns. It is raised before use, so the first insert gets 901 and
    // the next 902, even for another list. Installing the backend again starts over from 900.
    auto nextId = std::make_shared<int>(900);
    for (const QString& what : kEntryPosts) {
        stub.setHandler(kApis, what, [nextId](const RecordedRequest& r) {
            const QString kind = r.value(u"types"_s);
            if (kind == u"insert")
                return StubAnswer::json(QJsonObject { { u"status"_s, 200 },
                    { u"message"_s, u"Inserted successfully"_s }, { u"insert_id"_s, ++*nextId } });
            // Takes whatever is not an insert: "delete" gets its own message, and any other value,
            // even a missing one, is answered as an update.
            return StubAnswer::json(QJsonObject { { u"status"_s, 200 },
                { u"message"_s, kind == u"delete" ? u"Deleted successfully"_s : u"Updated successfully"_s } });
        });
    }
}

// Waits until the provider's record load and its four option loads have ended.
inline void waitUntilLoaded(ResumeBuilderProvider& provider)
{
    // Starts the load, then waits in stages. The option lists are counted before their loading
    // flags are read, because a flag is also false for a load that has not begun. The QTRY macros
    // return without a value on failure, so this function has to stay void.
    provider.ensureLoaded();
    QTRY_VERIFY_WITH_TIMEOUT(!provider.isLoading(), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(provider.formOptions().size(), 4, 10000);
    for (const QString& type : kOptionTypes)
        QTRY_VERIFY_WITH_TIMEOUT(!provider.isOptionsLoading(type), 10000);
}

// The entry provider of a list ("education", "experience", "skills", "extraCurricular").
inline std::unique_ptr<ResumeEntryProvider> makeEntryProvider(const QString& recordKey)
{
    if (recordKey == u"education")
        return std::make_unique<EducationProvider>();
    if (recordKey == u"experience")
        return std::make_unique<ExperienceProvider>();
    if (recordKey == u"skills")
        return std::make_unique<SkillsProvider>();
    // Any other key ends up here, "extraCurricular" as well as a misspelt one.
    return std::make_unique<ActivitiesProvider>();
}

// A provider's own save, as its step calls it.
inline QCoro::Task<bool> saveEntries(ResumeEntryProvider& provider, ResumeEntryList entries)
{
    switch (provider.kind().type) {
    case ResumeEntryType::Education:
        return static_cast<EducationProvider&>(provider).saveEducationList(std::move(entries));
    case ResumeEntryType::Experience:
        return static_cast<ExperienceProvider&>(provider).saveExperienceList(std::move(entries));
    case ResumeEntryType::Skills:
        return static_cast<SkillsProvider&>(provider).saveSkillsList(std::move(entries));
    case ResumeEntryType::Activities:
        // Leaves the switch for the return below it, so that the compiler sees a value returned on
        // every path.
        break;
    }
    return static_cast<ActivitiesProvider&>(provider).saveActivitiesList(std::move(entries));
}

// A provider's own delete, as a card's bin calls it.
inline QCoro::Task<bool> deleteEntryWith(ResumeEntryProvider& provider, QString id)
{
    switch (provider.kind().type) {
    case ResumeEntryType::Education:
        return static_cast<EducationProvider&>(provider).deleteEducationItem(std::move(id));
    case ResumeEntryType::Experience:
        return static_cast<ExperienceProvider&>(provider).deleteExperienceItem(std::move(id));
    case ResumeEntryType::Skills:
        return static_cast<SkillsProvider&>(provider).deleteSkillItem(std::move(id));
    case ResumeEntryType::Activities:
        break;
    }
    return static_cast<ActivitiesProvider&>(provider).deleteActivityItem(std::move(id));
}

// The fields of a recorded POST as name=value, in their order.
inline QStringList fieldsOf(const RecordedRequest& request)
{
    QStringList out;
    for (const RecordedPart& part : request.parts)
        out << part.name + u'=' + QString::fromUtf8(part.data);
    return out;
}

}
