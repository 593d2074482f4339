/*
 * Reads the workshop list, a test's questions and the submission reply from JSON, and keeps the
 * student's answers. Reading is lenient: texts and counts fall back to empty and 0, and list
 * elements that are not objects are dropped with a debug message. Nested lists go through one
 * template that calls each element type's own fromJson. Only the workshop reply can fail, and only
 * over the kind of its two outer containers.
 */
#include "core/models/workshop_content.h"

#include <QJsonArray>
#include <QLoggingCategory>

#include "core/models/json_reader.h"

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcWorkshopContent, "velmora.workshops.content")

namespace {

// Accepts values of any kind, so a numeric id 7 and the text "7" give the same result.
QString text(const QJsonObject& json, const QString& key)
{
    return jsonTextForm(json.value(key)).value_or(QString());
}

// The objects of the list under `key` read as T; an element that is not an object is skipped.
template <typename T> QList<T> objects(const QJsonObject& json, const QString& key)
{
    QList<T> out;
    const QJsonValue value = json.value(key);
    // A missing key and a value of the wrong kind both give an empty list; a caller that must tell
    // them apart has to check first, as WorkshopResponse does.
    if (!value.isArray())
        return out;
    const QJsonArray list = value.toArray();
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (!list.at(i).isObject()) {
            // The index logged is the position in the source list, which can be higher than the
            // position in the result once something was skipped.
            qCDebug(lcWorkshopContent).noquote()
                << u"%1[%2] skipped: %3 instead of an object"_s.arg(key).arg(i).arg(jsonKindName(list.at(i)));
            continue;
        }
        out.append(T::fromJson(list.at(i).toObject()));
    }
    return out;
}

}

TestTitleItem TestTitleItem::fromJson(const QJsonObject& json)
{
    TestTitleItem item;
    item.m_title = text(json, u"title"_s);
    item.m_submissionStatus = text(json, u"submission_status"_s);
    return item;
}

bool TestTitleItem::isSubmitted() const
{
    return m_submissionStatus.toLower() == u"yes";
}

TestTypeItem TestTypeItem::fromJson(const QJsonObject& json)
{
    TestTypeItem item;
    item.m_type = text(json, u"type"_s);
    item.m_attendance = text(json, u"attendance"_s);
    item.m_titles = objects<TestTitleItem>(json, u"titles"_s);
    return item;
}

WorkshopItem WorkshopItem::fromJson(const QJsonObject& json)
{
    WorkshopItem item;
    item.m_id = text(json, u"ws_id"_s);
    item.m_title = text(json, u"workshop_title"_s);
    item.m_date = text(json, u"date"_s);
    item.m_city = text(json, u"ws_city"_s);
    item.m_campus = text(json, u"ws_campus"_s);
    item.m_remainingAttempts = jsonCount(json.value(u"remaining_attempts"_s));
    item.m_testTypes = objects<TestTypeItem>(json, u"test_types"_s);
    return item;
}

std::optional<WorkshopResponse> WorkshopResponse::fromJson(const QJsonObject& json, QString* error)
{
    WorkshopResponse response;
    const QJsonValue data = json.value(u"data"_s);
    // No data counts as success with no workshops, so the caller gets an empty response and not a
    // failure.
    if (data.isUndefined() || data.isNull())
        return response;
    // The caller may pass no error string. Returning nullopt lets each check below report and
    // leave in one statement.
    const auto fail = [error](const QString& problem) {
        if (error)
            *error = problem;
        return std::nullopt;
    };
    if (!data.isObject())
        return fail(u"data: expected an object, found "_s + jsonKindName(data));
    const QJsonValue list = data.toObject().value(u"workshops"_s);
    if (list.isUndefined() || list.isNull())
        return response;
    if (!list.isArray())
        return fail(u"data.workshops: expected a list, found "_s + jsonKindName(list));
    // The kind was settled above because objects() alone would turn a wrong kind into an empty
    // list without an error.
    response.m_workshops = objects<WorkshopItem>(data.toObject(), u"workshops"_s);
    return response;
}

QuestionItem QuestionItem::fromJson(const QJsonObject& json)
{
    QuestionItem item;
    item.m_id = text(json, u"question_id"_s);
    item.m_title = text(json, u"question_title"_s);
    item.m_quesType = text(json, u"ques_type"_s);
    // Unlike objects(), this keeps a place for each element: "A", null, "C" gives three options
    // with an empty one in the middle, so positions still match the source.
    if (const QJsonValue options = json.value(u"ques_opt"_s); options.isArray())
        for (const QJsonValue option : options.toArray())
            item.m_options << jsonTextForm(option).value_or(QString());
    return item;
}

QuestionItem::Input QuestionItem::input() const
{
    // An unknown or missing kind ends as free text, so the question can still be answered.
    const QString kind = m_quesType.toLower();
    if (kind == u"mcqs")
        return Input::Choice;
    if (kind == u"drp")
        return Input::DropDown;
    return Input::Text;
}

WorkshopQuestionsData WorkshopQuestionsData::fromJson(const QJsonObject& json)
{
    WorkshopQuestionsData data;
    data.m_workshopTitle = text(json, u"workshop_title"_s);
    data.m_instruction = text(json, u"instruction"_s);
    data.m_totalAttempts = jsonCount(json.value(u"total_attempts"_s));
    data.m_usedAttempts = jsonCount(json.value(u"used_attempts"_s));
    data.m_remainingAttempts = jsonCount(json.value(u"remaining_attempts"_s));
    data.m_questions = objects<QuestionItem>(json, u"questions"_s);
    return data;
}

QuizSubmissionModel QuizSubmissionModel::fromJson(const QJsonObject& json)
{
    QuizSubmissionModel model;
    // A reply without a usable status gives 0, the same as a reply that sends 0.
    model.m_status = jsonCount(json.value(u"status"_s));
    model.m_message = text(json, u"message"_s);
    return model;
}

void QuizAnswers::set(const QString& questionId, const QString& answer)
{
    // Overwriting in place keeps the order: after q1=A, q2=B, setting q1=C leaves q1=C, q2=B.
    // Removing and appending would move q1 behind q2. It also keeps each question id unique.
    for (auto& entry : m_entries)
        if (entry.first == questionId) {
            entry.second = answer;
            return;
        }
    m_entries.append({ questionId, answer });
}

std::optional<QString> QuizAnswers::value(const QString& questionId) const
{
    for (const auto& entry : m_entries)
        if (entry.first == questionId)
            return entry.second;
    // None means that the question was never answered; an answer set to an empty text is still
    // returned as a value.
    return std::nullopt;
}
