// The resume of a profile reply's message, and the save requests built from its entries, on any
// object of the input.
#include "core/models/resume_entry_kind.h"
#include "core/models/resume_entry_request_model.h"
#include "core/models/resume_record.h"
#include "fuzz_json.h"

using namespace Qt::StringLiterals;

namespace {

// Says where a text comes from: the record's key holds what the message has at part, then field.
struct Text {
    const char16_t* key;
    const char16_t* part;
    const char16_t* field;
};
const Text kTexts[] = {
    { u"name", u"profile", u"name" },
    { u"linkedinUrl", u"profile", u"linkedinUrl" },
    { u"bio", u"profile", u"bio" },
    { u"profilePic", u"profile", u"profilePic" },
    { u"countryCode", u"contacts", u"countryCode" },
    { u"cityCode", u"contacts", u"cityCode" },
    { u"contactNumber", u"contacts", u"contactNumber" },
    { u"extension", u"contacts", u"extension" },
    { u"address", u"address", u"address" },
    { u"email", u"email", u"email" },
};
// An entry without a type is compared with the reply, but no save request is built from it.
struct List {
    const char16_t* key;
    const char16_t* field;
    std::optional<ResumeEntryType> type;
};
// The record's key and the reply's field can differ: extraCurricular is read from
// extra_curricular, and resumes from resume.
const List kLists[] = {
    { u"education", u"education", ResumeEntryType::Education },
    { u"experience", u"experience", ResumeEntryType::Experience },
    { u"skills", u"skills", ResumeEntryType::Skills },
    { u"extraCurricular", u"extra_curricular", ResumeEntryType::Activities },
    { u"resumes", u"resume", std::nullopt },
};

// Only null and missing become an empty text. A number or a list passes through unchanged, so the
// record must hold that very value.
QJsonValue orEmptyText(const QJsonValue& v)
{
    return v.isNull() || v.isUndefined() ? QJsonValue(QString()) : v;
}

// What a save sends for one entry: the five fields every request has, then the kind's own.
void checkRequests(const ResumeEntryKind& kind, const ResumeEntry& entry)
{
    const QString id = kind.entryId(entry);
    const ResumeEntryRequestModel request(kind, entry, id, u"7"_s, ResumeEntryRequestModel::insertKind);
    const ApiFields fields = request.toMap(u"tok"_s);
    // A kind with three fields of its own must give eight, with its own at indexes 5 to 7.
    // Checking the size first keeps the at() calls below in range.
    FUZZ_CHECK(fields.size() == 5 + kind.fields.size(), u"a save request with fields lost or added"_s);
    FUZZ_CHECK(fields.at(4).first == u"id" && fields.at(4).second.text() == id, u"a save request of another id"_s);
    for (qsizetype i = 0; i < kind.fields.size(); ++i)
        FUZZ_CHECK(fields.at(5 + i).first == kind.fields.at(i).name && !fields.at(5 + i).second.isFile(),
            u"a save request's field out of place: "_s + kind.fields.at(i).name);
    // No result is expected of this; the call is made so that it runs on any entry the input can
    // produce.
    request.isBlank();
}

void run(const QByteArray& input)
{
    fuzz::forEachObjectIn(input, [](const QJsonObject& message) {
        QString error;
        const std::optional<ResumeRecord> record = ResumeRecord::fromMessage(message, &error);
        if (!record) {
            // A refused message is a valid outcome, provided that the error names a field.
            fuzz::checkFailureNamesAField(message, error);
            return;
        }
        // Every text as the reply gave it, an empty text where it gave none.
        for (const Text& t : kTexts) {
            // A part that is missing or no object reads as an empty object, so its fields are
            // undefined and the record must hold empty texts.
            const QJsonValue given
                = message.value(QString::fromUtf16(t.part)).toObject().value(QString::fromUtf16(t.field));
            FUZZ_CHECK(record->value(QString::fromUtf16(t.key)) == orEmptyText(given),
                u"a resume text is not the reply's: "_s + QString::fromUtf16(t.key) + u" in "_s
                    + fuzz::compact(message));
        }
        // Every list entry, in order, each an entry of its own.
        for (const List& l : kLists) {
            // A missing field, or one that is no list, reads as an empty list; the record must
            // then still have the key, with no entries.
            const QJsonArray given = message.value(QString::fromUtf16(l.field)).toArray();
            const ResumeEntryList entries = record->entries(QString::fromUtf16(l.key));
            FUZZ_CHECK(record->contains(QString::fromUtf16(l.key)) && entries.size() == given.size(),
                u"resume entries lost or made up: "_s + QString::fromUtf16(l.key));
            for (qsizetype i = 0; i < entries.size(); ++i) {
                // The pointer is tested before it is followed. A list element that is no object,
                // such as 5, must become an entry with no fields.
                FUZZ_CHECK(entries.at(i) && entries.at(i)->fields() == given.at(i).toObject(),
                    u"a resume entry is not the reply's: "_s + QString::fromUtf16(l.key));
                if (l.type)
                    checkRequests(ResumeEntryKind::of(*l.type), *entries.at(i));
            }
        }
        FUZZ_CHECK(record->toJson().size() == record->keys().size(), u"a resume written with keys lost"_s);
    });
}

}

VELMORA_FUZZ_TARGET(resume_record, nullptr, run)
