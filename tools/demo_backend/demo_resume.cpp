/*
 * Serves the resume wizard from one JSON object in memory, which resume() hands out by reference
 * to the handlers that read or change it. The four entry lists share one handler body, driven by
 * kEntryLists; the profile and the resume upload have their own. A change works on a copy of a
 * list or object and takes effect only when that copy is inserted back. Uploaded files go through
 * keep, which publishes the bytes and returns the address that is stored in the resume.
 */
#include "demo_backend.h"

#include <QDateTime>
#include <QFileInfo>
#include <QJsonArray>

using namespace Qt::StringLiterals;

// The backend keeps the demo student's resume as the profile reply gives it: each entry save
// inserts, changes or removes an entry and gives new entries an id; the profile and an uploaded
// resume change it too, so the wizard finds after a reload what it saved.

namespace {

// One entry list: the reply's key, and which request field goes to which entry key.
struct EntryList {
    // The request kind this list's handler is registered under.
    QString whatData;
    QString listKey;
    // Pairs of request field and entry key; the two can differ, as with skill_name, which is
    // stored as skillName.
    QList<QPair<QString, QString>> fields;
};

const QList<EntryList> kEntryLists {
    { u"insert_education_post"_s, u"education"_s,
        { { u"school"_s, u"school"_s }, { u"program"_s, u"program"_s },
            { u"educationStartDate"_s, u"educationStartDate"_s }, { u"educationEndDate"_s, u"educationEndDate"_s },
            { u"currently_enrolled"_s, u"currently_enrolled"_s } } },
    { u"insert_experience_post"_s, u"experience"_s,
        { { u"company"_s, u"company"_s }, { u"department"_s, u"department"_s }, { u"designation"_s, u"designation"_s },
            { u"jobStartDate"_s, u"jobStartDate"_s }, { u"jobEndDate"_s, u"jobEndDate"_s },
            { u"currently_present"_s, u"currentlyPresent"_s }, { u"summary"_s, u"summary"_s } } },
    { u"insert_skills_post"_s, u"skills"_s,
        { { u"skill_name"_s, u"skillName"_s }, { u"custom"_s, u"custom"_s }, { u"skill_sub"_s, u"skillSub"_s },
            { u"custom_sub"_s, u"customSub"_s }, { u"skill_level"_s, u"skillLevel"_s } } },
    { u"insert_extra_curricular_post"_s, u"extra_curricular"_s,
        { { u"activity"_s, u"activity"_s }, { u"organization_club"_s, u"organization_club"_s },
            { u"description"_s, u"description"_s } } },
};

// The status is a JSON value because the entry handlers send numbers such as 404, while the
// profile and upload handlers send words such as "success". Status and message are inserted last,
// so they win over the same keys in more.
StubAnswer answer(const QJsonValue& status, const QString& message, const QJsonObject& more = {})
{
    QJsonObject body = more;
    body.insert(u"status"_s, status);
    body.insert(u"message"_s, message);
    return StubAnswer::json(body);
}

// Returns the position of the entry with this id, or -1. An empty id is refused first, since an
// entry without an id also reads as an empty string and would match it.
qsizetype indexOfId(const QJsonArray& list, const QString& id)
{
    if (id.isEmpty())
        return -1;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QJsonValue value = list.at(i).toObject().value(u"id"_s);
        // Ids may be stored as numbers or strings, while the request gives text: a stored 7 and a
        // stored "7" both match "7".
        if ((value.isDouble() ? QString::number(value.toInteger()) : value.toString()) == id)
            return i;
    }
    return -1;
}

// Returns the first part of this name that is a file, or null; a plain text field of the same name
// is passed over. The pointer leads into the request's own parts, so it must not outlive the
// request.
const RecordedPart* filePart(const RecordedRequest& request, const QString& name)
{
    for (const RecordedPart& part : request.parts)
        if (part.name == name && part.isFile())
            return &part;
    return nullptr;
}

}

QJsonObject& DemoBackend::resume()
{
    // The demo data is read on the first call only. Later calls return the same object, which is
    // why saved changes are still there.
    if (!m_resume)
        m_resume = data(u"resume"_s);
    return *m_resume;
}

void DemoBackend::installResume()
{
    const auto isOwner = [this](const RecordedRequest& r) {
        return r.value(u"std_id"_s) == studentId() && r.value(u"auth_token"_s) == m_token;
    };
    // An upload is kept in memory and served under /demo/uploads/.
    const auto keep = [this](const RecordedPart& file) -> QString {
        // The running number keeps two uploads of the same name apart, for example 1-cv.pdf and
        // 2-cv.pdf. fileName() drops any folders from the name sent.
        const QString path = u"/demo/uploads/%1-%2"_s.arg(++m_uploads).arg(QFileInfo(file.fileName).fileName());
        m_stub.serveBytes(path, file.data, file.contentType.isEmpty() ? "application/octet-stream" : file.contentType);
        return m_stub.origin() + path;
    };

    m_stub.setHandler(u"vle_apis.php"_s, u"get_profile_case"_s, [this, isOwner](const RecordedRequest& r) {
        if (!isOwner(r))
            return unauthorized();
        return StubAnswer::json(QJsonObject { { u"status"_s, u"success"_s }, { u"message"_s, resume() } });
    });
    // The lists are the same for everyone; without a token the program sends a placeholder.
    m_stub.setHandler(u"vle_apis.php"_s, u"get_form_options"_s, [this](const RecordedRequest& r) {
        const QJsonValue list = data(u"resume_options"_s).value(r.value(u"type"_s));
        // An unknown type gives an undefined value, which is no array and so ends here as well.
        if (!list.isArray())
            return answer(404, u"Unknown option type"_s);
        return StubAnswer::json(QJsonObject { { u"status"_s, 200 }, { u"data"_s, list } });
    });

    for (const EntryList& kind : kEntryLists) {
        // The lambda holds its own copy of kind, so each handler keeps the row it was registered
        // for.
        m_stub.setHandler(u"vle_apis.php"_s, kind.whatData, [this, isOwner, kind](const RecordedRequest& r) {
            if (!isOwner(r))
                return unauthorized();
            // This is a copy, so each branch below must insert it back into the resume after
            // changing it.
            QJsonArray list = resume().value(kind.listKey).toArray();
            const QString types = r.value(u"types"_s);
            const QString id = r.value(u"id"_s);
            const qsizetype at = indexOfId(list, id);
            if (types == u"delete") {
                if (at < 0)
                    return answer(404, u"Entry not found"_s);
                list.removeAt(at);
                resume().insert(kind.listKey, list);
                return answer(200, u"Deleted successfully"_s);
            }
            if (types != u"insert" && types != u"update")
                return answer(400, u"Unknown request kind"_s);
            if (types == u"update" && at < 0)
                return answer(404, u"Entry not found"_s);
            // An update starts from the stored entry, so its id and any key outside the field
            // table survive.
            QJsonObject entry = at >= 0 ? list.at(at).toObject() : QJsonObject();
            for (const auto& [field, key] : kind.fields)
                entry.insert(key, r.value(field));
            // Education entries carry a derived status: "1" gives Enrolled, any other value
            // Completed.
            if (kind.listKey == u"education")
                entry.insert(u"status"_s, r.value(u"currently_enrolled"_s) == u"1" ? u"Enrolled"_s : u"Completed"_s);
            if (types == u"update") {
                list.replace(at, entry);
                resume().insert(kind.listKey, list);
                return answer(200, u"Updated successfully"_s);
            }
            // New ids are unique across all four lists, not just this one: with highest numeric
            // ids of 3, 7, 2 and an empty list, the new entry gets 8.
            int newId = 0;
            for (const QString& key : { u"education"_s, u"experience"_s, u"skills"_s, u"extra_curricular"_s })
                for (const QJsonValue& e : resume().value(key).toArray())
                    newId = std::max(newId, e.toObject().value(u"id"_s).toInt());
            entry.insert(u"id"_s, ++newId);
            list.append(entry);
            resume().insert(kind.listKey, list);
            return answer(200, u"Inserted successfully"_s, QJsonObject { { u"insert_id"_s, newId } });
        });
    }

    m_stub.setHandler(u"vle_apis.php"_s, u"insert_profile_info"_s, [this, isOwner, keep](const RecordedRequest& r) {
        if (!isOwner(r))
            return unauthorized();
        // Starting from the stored profile keeps the old picture when the request brings no new
        // one.
        QJsonObject profile = resume().value(u"profile"_s).toObject();
        profile.insert(u"name"_s, r.value(u"name"_s));
        profile.insert(u"linkedinUrl"_s, r.value(u"linkedin_url"_s));
        profile.insert(u"bio"_s, r.value(u"bio"_s));
        if (const RecordedPart* picture = filePart(r, u"profile_pic"_s))
            profile.insert(u"profilePic"_s, keep(*picture));
        // Contacts and address are built afresh and replace the stored objects whole, unlike the
        // profile.
        QJsonObject contacts;
        for (const auto& key : { u"countryCode"_s, u"cityCode"_s, u"contactNumber"_s, u"extension"_s })
            contacts.insert(key, r.value(key));
        resume().insert(u"profile"_s, profile);
        resume().insert(u"contacts"_s, contacts);
        resume().insert(u"address"_s, QJsonObject { { u"address"_s, r.value(u"address"_s) } });
        return answer(u"success"_s, u"Profile updated successfully"_s);
    });

    m_stub.setHandler(u"vle_apis.php"_s, u"insert_resume_post"_s, [this, isOwner, keep](const RecordedRequest& r) {
        if (!isOwner(r))
            return unauthorized();
        // The file is looked up before keep runs, so a refused request publishes nothing and uses
        // up no upload number.
        const RecordedPart* pdf = filePart(r, u"pdf"_s);
        if (!pdf)
            return answer(u"error"_s, u"No PDF received"_s);
        // An upload is added after the earlier ones, which stay listed.
        QJsonArray resumes = resume().value(u"resume"_s).toArray();
        resumes.append(QJsonObject {
            { u"resumeType"_s, r.value(u"resume_type"_s) },
            { u"pdf"_s, keep(*pdf) },
            { u"updatedAt"_s, QDateTime::currentDateTime().toString(u"yyyy-MM-dd HH:mm:ss"_s) },
        });
        resume().insert(u"resume"_s, resumes);
        return answer(u"success"_s, u"Resume uploaded successfully"_s);
    });
}
