/*
 * Registers three handlers on the stub for the answer review calls, and each of them checks the
 * sign-in before anything else. Courses, teachers and the ready-made reviews come from the
 * answer_review data, while new reviews go to m_uploadedReviews, which the list handler adds to
 * its answer. The upload handler checks its teacher against the same map the course handler reads
 * from, so a caller asks for courses, then for one course's teachers, and then posts.
 */
#include "demo_backend.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QTime>

#include <algorithm>

using namespace Qt::StringLiterals;

// Homework answer review: the demo student's submitted reviews (two checked with the teacher's
// comment, two pending), the courses with their teachers, and uploads kept for the run, so that a
// new review is listed, pending, at the next fetch of the list.
void DemoBackend::installAnswerReview()
{
    // The review calls may name the student by code where the identifier preference holds it.
    const auto signedIn = [this](const RecordedRequest& r) { return isSignedIn(r, true); };

    m_stub.setHandler(u"vle_apis.php"_s, u"answer_review_list"_s, [this, signedIn](const RecordedRequest& r) {
        if (!signedIn(r))
            return unauthorized();
        // data() parses the file afresh on each call, so appending here changes only this answer's
        // copy. The file's reviews come first, then the uploads in the order they were sent.
        QJsonArray reviews = data(u"answer_review"_s).value(u"reviews"_s).toArray();
        for (const QJsonValue review : std::as_const(m_uploadedReviews))
            reviews.append(review);
        return StubAnswer::json(
            QJsonObject { { u"status"_s, u"200"_s }, { u"message"_s, u"Reviews fetched"_s }, { u"data"_s, reviews } });
    });

    m_stub.setHandler(u"vle_apis.php"_s, u"load_answer_std_api"_s, [this, signedIn](const RecordedRequest& r) {
        if (!signedIn(r))
            return unauthorized();
        const QJsonObject all = data(u"answer_review"_s);
        // The presence of the parameter decides, not its value: an empty course_id still goes to
        // the teacher lookup below.
        if (!r.query.hasQueryItem(u"course_id"_s))
            return StubAnswer::json(QJsonObject { { u"status"_s, 200 }, { u"message"_s, u"Courses fetched"_s },
                { u"courses"_s, all.value(u"courses"_s) }, { u"teachers"_s, QJsonArray() } });
        const QString course = r.query.queryItemValue(u"course_id"_s);
        // A course missing from the map becomes an empty array, so the caller gets status 200 with
        // no teachers, not an error.
        return StubAnswer::json(QJsonObject { { u"status"_s, 200 }, { u"message"_s, u"Teachers fetched"_s },
            { u"teachers"_s, all.value(u"teachers"_s).toObject().value(course).toArray() } });
    });

    m_stub.setHandler(u"vle_apis.php"_s, u"upload_review_api"_s, [this, signedIn](const RecordedRequest& r) {
        if (!signedIn(r))
            return unauthorized();
        const QString title = r.value(u"titlee"_s).trimmed();
        const QString answer = r.value(u"des"_s).trimmed();
        if (title.isEmpty() || answer.isEmpty())
            return StubAnswer::json(
                QJsonObject { { u"status"_s, 400 }, { u"message"_s, u"Title and answer are required"_s } });
        const QJsonArray teachers
            = data(u"answer_review"_s).value(u"teachers"_s).toObject().value(r.value(u"course_id"_s)).toArray();
        // Going through QVariant lets the data hold the id as a number or a string: 12 and "12"
        // both compare equal to a posted "12". An unknown course has an empty teacher list and so
        // ends in the 404 as well.
        const bool known = std::any_of(teachers.begin(), teachers.end(), [&r](const QJsonValue& teacher) {
            return teacher.toObject().value(u"teacher_id"_s).toVariant().toString() == r.value(u"for_teacher_id"_s);
        });
        if (!known)
            return StubAnswer::json(
                QJsonObject { { u"status"_s, 404 }, { u"message"_s, u"No such teacher for this course"_s } });
        // The clock is read once, so that the date and the time below belong to the same moment
        // even around midnight.
        const QDateTime now = QDateTime::currentDateTime();
        // The size is taken before the append, so the first upload gets id 6000 and the second
        // 6001. The ids stay distinct as long as nothing is removed from the array.
        m_uploadedReviews.append(QJsonObject {
            { u"id_auto"_s, 6000 + m_uploadedReviews.size() },
            { u"name_homewrk"_s, title },
            { u"des"_s, answer },
            { u"teacher_cmnt"_s, QJsonValue::Null },
            { u"statuss"_s, u"Pending"_s },
            { u"check_status"_s, 0 },
            { u"gen_datee"_s, now.date().toString(Qt::ISODate) },
            { u"gen_timee"_s, now.time().toString(u"HH:mm:ss"_s) },
        });
        return StubAnswer::json(QJsonObject { { u"status"_s, 200 }, { u"message"_s, u"Review submitted"_s } });
    });
}
