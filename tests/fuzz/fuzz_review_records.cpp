// The review form's replies: the courses and teachers to choose from and the list of submitted
// reviews, on any object of the input.
#include "core/models/answer_option_response.h"
#include "core/models/answer_review_list_model.h"
#include "fuzz_json.h"

using namespace Qt::StringLiterals;

namespace {

qsizetype listSize(const QJsonObject& json, const QString& key)
{
    const QJsonValue value = json.value(key);
    return value.isArray() ? value.toArray().size() : 0;
}

void run(const QByteArray& input)
{
    fuzz::forEachObjectIn(input, [](const QJsonObject& json) {
        if (const auto options = fuzz::readRecord<AnswerOptionResponse>(json)) {
            // Strict: every choice the reply gave is offered, none made up.
            FUZZ_CHECK(options->courses().size() == listSize(json, u"courses"_s),
                u"courses lost or made up: "_s + fuzz::compact(json));
            FUZZ_CHECK(options->teachers().size() == listSize(json, u"teachers"_s),
                u"teachers lost or made up: "_s + fuzz::compact(json));
            for (const Teacher& teacher : options->teachers())
                FUZZ_CHECK(teacher.teacherName() == teacher.teacherName().trimmed(),
                    u"a teacher's name with white space around it"_s);
        }
        fuzz::readRecord<Course>(json);
        fuzz::readRecord<Teacher>(json);
        if (const auto review = fuzz::readRecord<AnswerReviewListModel>(json))
            FUZZ_CHECK(review->isChecked() == (jsonInteger(json.value(u"check_status"_s)) == 1),
                u"a review checked or pending against its check_status: "_s + fuzz::compact(json));
    });
}

}

VELMORA_FUZZ_TARGET(review_records, nullptr, run)
