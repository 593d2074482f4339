/*
 * Runs the demo backend on a local port, sends it the requests for sign-in and dashboard, and
 * checks that the replies parse into a believable DashboardModel. Each test starts with a new
 * backend, and signIn has to come before a dashboard request because it supplies the token and the
 * student id. post and get block until the reply has finished, using an event loop that keeps
 * running meanwhile. The test over many times of day skips HTTP and asks the backend directly for
 * the dashboard at a chosen moment.
 */
#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

#include <QCoroNetworkReply>
#include <QCoroTask>

#include <memory>

#include "build_settings.h"
#include "core/models/dashboard_model.h"
#include "demo_backend.h"

using namespace Qt::StringLiterals;

class TstDemoDashboard final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each test and again for each data row, so no token carries over
    // from one row to the next.
    void init();
    void dashboardOfTheSignedInStudent();
    void refusesWithoutTheIssuedToken_data();
    void refusesWithoutTheIssuedToken();
    void aClassIsOnWheneverTheDemoRuns_data();
    void aClassIsOnWheneverTheDemoRuns();

private:
    struct Reply {
        // Stays 0 when no HTTP answer arrived, because the missing attribute converts to 0.
        int status = 0;
        QByteArray body;
    };
    using Fields = QList<std::pair<QString, QString>>;
    Reply post(const QString& script, const Fields& fields);
    Reply get(const QString& address);
    // Signs the demo student in; the login record with its token.
    QJsonObject signIn();

    std::unique_ptr<DemoBackend> m_backend;
    QNetworkAccessManager m_nam;
};

namespace {

// Takes ownership of the reply and deletes it once the coroutine is done. Status and body are
// therefore copied out first, and the caller must not use the pointer afterwards.
QCoro::Task<std::pair<int, QByteArray>> finish(QNetworkReply* raw)
{
    std::unique_ptr<QNetworkReply> reply(raw);
    co_await reply.get();
    co_return std::pair { reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll() };
}

// The classes of `model` under way at `now`, with the failures of any class whose times do not read.
QList<TimeTable> classesOnAt(const DashboardModel& model, const QTime& now, QStringList* problems)
{
    QList<TimeTable> on;
    for (const TimeTable& entry : model.timeTable().value_or(QList<TimeTable>())) {
        const auto start = entry.startDateTime();
        const auto end = entry.endDateTime();
        // A class that ends at or before its start is reported as well, so one running from 23:30
        // to 00:20 would count as a problem.
        if (!start || !end || *start >= *end) {
            problems->append(entry.startTime().value_or(QString()) + u" - "_s + entry.endTime().value_or(QString()));
            continue;
        }
        // Both bounds are strict. At exactly 09:00 a class from 09:00 to 09:50 is not yet on, so a
        // test at that moment needs one that began earlier.
        if (*start < now && now < *end)
            on.append(entry);
    }
    return on;
}

}

void TstDemoDashboard::init()
{
    m_backend = std::make_unique<DemoBackend>(QStringLiteral(VELMORA_DEMO_DATA));
    // The port must be open before post builds an address from apiBase.
    QVERIFY(m_backend->stub().listenLocal() != 0);
}

// Sends the fields as a multipart form, one part per field in the order given, and waits for the
// answer.
TstDemoDashboard::Reply TstDemoDashboard::post(const QString& script, const Fields& fields)
{
    auto* multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (const auto& [name, value] : fields) {
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader, u"form-data; name=\"%1\""_s.arg(name).toUtf8());
        part.setBody(value.toUtf8());
        multi->append(part);
    }
    QNetworkRequest request(QUrl(m_backend->stub().apiBase() + u'/' + script));
    // Basic authentication is the Base64 form of user, colon and password.
    request.setRawHeader("Authorization",
        "Basic " + (BuildSettings::API_USER() + u':' + BuildSettings::API_PASSWORD()).toUtf8().toBase64());
    QNetworkReply* reply = m_nam.post(request, multi);
    // The form data has to live as long as the upload. As a child of the reply, it is deleted
    // together with it in finish.
    multi->setParent(reply);
    const auto [status, body] = QCoro::waitFor(finish(reply));
    return { status, body };
}

// Sends no Authorization header, so what it fetches has to be served without one.
TstDemoDashboard::Reply TstDemoDashboard::get(const QString& address)
{
    const auto [status, body] = QCoro::waitFor(finish(m_nam.get(QNetworkRequest(QUrl(address)))));
    return { status, body };
}

QJsonObject TstDemoDashboard::signIn()
{
    const Reply r = post(u"std_login_api.php"_s,
        { { u"what_data"_s, u"login_user_std"_s }, { u"username"_s, QString::fromLatin1(DemoBackend::demoEmail) },
            { u"raw_pass"_s, QString::fromLatin1(DemoBackend::demoPassword) } });
    // A body that is not JSON gives an empty object, and the token read from it is then empty.
    return QJsonDocument::fromJson(r.body).object();
}

void TstDemoDashboard::dashboardOfTheSignedInStudent()
{
    const QJsonObject login = signIn();
    const QString token = login.value(u"token"_s).toString();
    const QString studentId = login.value(u"student_id"_s).toString();
    QVERIFY(!token.isEmpty());
    const Reply r = post(u"std_dashboard_api.php"_s,
        { { u"what_data"_s, u"std_dash_board_api"_s }, { u"auth_token"_s, token }, { u"student_id"_s, studentId } });
    // Read once, right after the reply, so that the checks below all use the same moment, close to
    // the one the backend answered for.
    const QTime now = QTime::currentTime();
    QCOMPARE(r.status, 200);

    QJsonParseError jsonError;
    const QJsonObject body = QJsonDocument::fromJson(r.body, &jsonError).object();
    // Checked separately because broken JSON would become an empty object, which DashboardModel
    // accepts as a record without values.
    QCOMPARE(jsonError.error, QJsonParseError::NoError);
    QString error;
    const auto model = DashboardModel::fromJson(body, &error);
    QVERIFY2(model, qPrintable(error));
    QCOMPARE(model->status(), 200);
    QCOMPARE(model->studentId(), studentId);

    // Today's classes, one of them under way (in a day's last minute none can be).
    QVERIFY(model->timeTable() && !model->timeTable()->isEmpty());
    // The C locale gives English day names whatever the system language is.
    const QString today = QLocale::c().dayName(QDate::currentDate().dayOfWeek());
    for (const TimeTable& entry : *model->timeTable())
        QCOMPARE(entry.day(), today);
    QStringList unreadable;
    const QList<TimeTable> on = classesOnAt(*model, now, &unreadable);
    QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join(u", ")));
    // With times written to the minute, the latest end in a day is 23:59, and that is no longer
    // after now once the last minute has begun.
    if (now < QTime(23, 59))
        QCOMPARE(on.size(), 1);

    QVERIFY(model->attendance());
    const DashboardAttendance& attendance = *model->attendance();
    double total = 0;
    for (const auto& percentage :
        { attendance.totalOverallPresent()->percentage(), attendance.totalOverallAbsent()->percentage(),
            attendance.totalOverallExcused()->percentage(), attendance.totalOverallBunk()->percentage() }) {
        bool ok = false;
        // Turns "80%" into 80. A missing percentage becomes empty text, which fails the conversion
        // and so the check on ok.
        total += percentage.value_or(QString()).remove(u'%').toDouble(&ok);
        QVERIFY(ok);
    }
    // Rounding leaves room for shares with decimals: a total of 99.8 still passes.
    QCOMPARE(qRound(total), 100);

    QCOMPARE(model->event()->size(), 2);
    QCOMPARE(model->notices().toArray().size(), 2);
    QVERIFY(model->house() && model->house()->houseName());
    QCOMPARE(model->vleVideo()->getVlevideo().size(), 2);

    QStringList activeKinds;
    int inactive = 0;
    for (const PopupItem& popup : model->popups()) {
        if (popup.isActive())
            activeKinds << popup.popupType();
        else
            ++inactive;
    }
    // Sorted so that the order of the popups does not matter, while a kind that appears twice
    // would still fail.
    activeKinds.sort();
    QCOMPARE(activeKinds, (QStringList { u"form"_s, u"image"_s, u"video"_s }));
    QCOMPARE(inactive, 1);

    // Every picture and page the record points at is there.
    QStringList addresses;
    for (const NoticesEvents& event : *model->event())
        addresses << event.imageUrl().value_or(QString()) << event.registerLink().value_or(QString());
    addresses << model->house()->housePic().value_or(QString());
    for (const VleVideoItem& video : model->vleVideo()->getVlevideo())
        addresses << video.imageLink();
    for (const PopupItem& popup : model->popups())
        addresses << popup.popDes() << popup.formLink();
    // Missing addresses were added as empty text above and are dropped here.
    addresses.removeAll(QString());
    // Keeps the loop below from passing merely because few addresses were found.
    QVERIFY(addresses.size() >= 9);
    for (const QString& address : addresses) {
        const Reply page = get(address);
        QVERIFY2(page.status == 200 && !page.body.isEmpty(), qPrintable(address));
    }
}

void TstDemoDashboard::refusesWithoutTheIssuedToken_data()
{
    QTest::addColumn<bool>("sendToken");
    QTest::addColumn<QString>("token"); // empty: the issued one
    QTest::addColumn<QString>("studentId"); // empty: the signed-in student's
    QTest::newRow("no token") << false << QString() << QString();
    QTest::newRow("another token") << true << u"0b7c5f0e-0000-4000-8000-000000000000"_s << QString();
    // The issued token is sent here with an id other than the signed-in student's.
    QTest::newRow("another student") << true << QString() << u"10453"_s;
}

void TstDemoDashboard::refusesWithoutTheIssuedToken()
{
    QFETCH(bool, sendToken);
    QFETCH(QString, token);
    QFETCH(QString, studentId);
    // Signs in for each row, so even the row without a token is refused while a valid one exists.
    const QJsonObject login = signIn();
    Fields fields { { u"what_data"_s, u"std_dash_board_api"_s } };
    // Leaving the field out needs its own flag, because an empty token column already means the
    // issued token.
    if (sendToken)
        fields.append({ u"auth_token"_s, token.isEmpty() ? login.value(u"token"_s).toString() : token });
    fields.append({ u"student_id"_s, studentId.isEmpty() ? login.value(u"student_id"_s).toString() : studentId });

    const Reply r = post(u"std_dashboard_api.php"_s, fields);
    // The refusal travels in the body: HTTP reports 200, and the status member says 401.
    QCOMPARE(r.status, 200);
    const QJsonObject body = QJsonDocument::fromJson(r.body).object();
    QCOMPARE(body.value(u"status"_s), QJsonValue(401));
    QVERIFY(!body.contains(u"time_table"_s));
}

// The times cluster at the edges of the day and at full hours, where a gap between classes would
// be most likely to show. At 23:58:30 a class can still end at 23:59.
void TstDemoDashboard::aClassIsOnWheneverTheDemoRuns_data()
{
    QTest::addColumn<QTime>("now");
    QTest::newRow("just after midnight") << QTime(0, 0, 30);
    QTest::newRow("four past midnight") << QTime(0, 4);
    QTest::newRow("early morning") << QTime(5, 17, 42);
    QTest::newRow("on the hour") << QTime(9, 0);
    QTest::newRow("five past the hour") << QTime(9, 5);
    QTest::newRow("noon") << QTime(12, 0);
    QTest::newRow("evening") << QTime(18, 34, 10);
    QTest::newRow("late") << QTime(23, 10);
    QTest::newRow("two minutes to midnight") << QTime(23, 58, 30);
}

void TstDemoDashboard::aClassIsOnWheneverTheDemoRuns()
{
    QFETCH(QTime, now);
    const QDate monday(2026, 12, 14);
    QCOMPARE(monday.dayOfWeek(), 1);
    // Seven days from a Monday cover each weekday once, weekend included.
    for (int day = 0; day < 7; ++day) {
        const QDate date = monday.addDays(day);
        QString error;
        const auto model = DashboardModel::fromJson(m_backend->dashboardAt(QDateTime(date, now)), &error);
        QVERIFY2(model, qPrintable(error));
        QStringList unreadable;
        const QList<TimeTable> on = classesOnAt(*model, now, &unreadable);
        QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join(u", ")));
        // Exactly one class must be on; the date is the message because the data row only names
        // the time.
        QVERIFY2(on.size() == 1, qPrintable(date.toString(Qt::ISODate)));
        QCOMPARE(on.first().day(), QLocale::c().dayName(date.dayOfWeek()));

        // The day's classes follow one another without overlapping.
        const QList<TimeTable>& classes = *model->timeTable();
        // Starts at 1 to compare each class with the one before. The check is strict: after a
        // class ending at 10:00, the next must start later than 10:00. classesOnAt has already
        // found that the times of each entry read.
        for (qsizetype i = 1; i < classes.size(); ++i)
            QVERIFY(*classes[i - 1].endDateTime() < *classes[i].startDateTime());

        // Events stay ahead of whoever runs the demo.
        for (const NoticesEvents& event : *model->event())
            QVERIFY(QDate::fromString(*event.date(), u"dd MMM yyyy"_s) > date);
    }
}

QTEST_GUILESS_MAIN(TstDemoDashboard)
#include "tst_demo_dashboard.moc"
