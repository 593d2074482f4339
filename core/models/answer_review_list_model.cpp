#include "core/models/answer_review_list_model.h"

#include "core/models/json_reader.h"

using namespace Qt::StringLiterals;

std::optional<AnswerReviewListModel> AnswerReviewListModel::fromJson(const QJsonObject& json, QString* error)
{
    JsonReader r(json);
    AnswerReviewListModel review;
    // The review's number, its status text and the submission time are not shown, but a review
    // whose values are of the wrong kind is not one to trust.
    r.integer(u"id_auto"_s);
    review.m_nameHomewrk = r.string(u"name_homewrk"_s);
    review.m_des = r.string(u"des"_s);
    review.m_teacherCmnt = r.string(u"teacher_cmnt"_s);
    r.string(u"statuss"_s);
    review.m_checkStatus = r.integer(u"check_status"_s);
    review.m_genDatee = r.string(u"gen_datee"_s);
    r.string(u"gen_timee"_s);
    return r.result(std::move(review), error);
}
