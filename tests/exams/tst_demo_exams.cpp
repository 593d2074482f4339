/*
 * Signs in at a demo backend running inside the test, loads the three kinds of records through
 * their providers and then fetches the web pages the records point to. The backend is started once
 * and its address passed on through VELMORA_BASE_URL; each test begins with fresh providers and a
 * new sign-in. The pages are fetched with the app's own network manager.
 */
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>

#include "../support/demo_sign_in.h"
#include "app/providers/exam_report_provider.h"
#include "app/providers/fee_provider.h"
#include "app/providers/teacher_evaluation_form_provider.h"
#include "core/api/api_service.h"
#include "exams_support.h"

using namespace Qt::StringLiterals;

// The demo student's examination reports, evaluation forms and fee vouchers as the demo backend
// serves them, each with a page of its own there, and the demo's privilege-club page.
class TstDemoExams final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void recordsWithTheirPages();
    void privilegeClubPage();

private:
    QByteArray get(const QString& address);
    std::unique_ptr<DemoBackend> m_backend;
};

void TstDemoExams::initTestCase()
{
    m_backend = std::make_unique<DemoBackend>(QStringLiteral(VELMORA_DEMO_DATA));
    QVERIFY(m_backend->stub().listenLocal() != 0);
    qputenv("VELMORA_BASE_URL", m_backend->stub().apiBase().toUtf8());
}

void TstDemoExams::init()
{
    // The providers are renewed before the sign-in, so no test sees records loaded by the one
    // before.
    shell::ShellFixture::freshProviders();
    QVERIFY(!signInAtDemoBackend().value(u"token"_s).toString().isEmpty());
}

QByteArray TstDemoExams::get(const QString& address)
{
    std::unique_ptr<QNetworkReply> reply(ApiService::networkManager().get(QNetworkRequest(QUrl(address))));
    // The reply finishes from the event loop, so a spy made after the request still sees it. A
    // timeout or network error gives empty bytes, which fail the callers' content checks.
    QSignalSpy done(reply.get(), &QNetworkReply::finished);
    if (!done.wait(10000) || reply->error() != QNetworkReply::NoError)
        return {};
    return reply->readAll();
}

void TstDemoExams::recordsWithTheirPages()
{
    auto& exams = AppProvider::registry().of<ExamReportProvider>();
    auto& forms = AppProvider::registry().of<TeacherEvaluationFormProvider>();
    auto& fees = AppProvider::registry().of<FeeProvider>();
    QCoro::waitFor(exams.getExamReportData());
    QCoro::waitFor(forms.getTeacherEvaluationData());
    // Paid and unpaid vouchers are separate requests that fill separate lists.
    QCoro::waitFor(fees.fetchFees(u"Paid"_s));
    QCoro::waitFor(fees.fetchFees(u"Unpaid"_s));
    QCOMPARE(exams.examList().size(), 3);
    QCOMPARE(forms.evaluationList().size(), 2);
    QCOMPARE(fees.paidFees().size(), 2);
    QCOMPARE(fees.unpaidFees().size(), 1);
    QStringList pages;
    // A record without an address adds an empty text, which fails the origin check below; every
    // record must therefore have a page.
    for (const Exam& e : exams.examList())
        pages << e.urlToViewReport().value_or(QString());
    for (const Evaluation& e : forms.evaluationList())
        pages << e.urlToViewReport().value_or(QString());
    for (const Fee& f : fees.paidFees() + fees.unpaidFees())
        pages << f.voucherUrl().value_or(QString());
    for (const QString& page : std::as_const(pages)) {
        QVERIFY2(page.startsWith(m_backend->stub().origin()), qPrintable(page));
        QVERIFY2(get(page).contains("<title>"), qPrintable(page));
    }
    // A PDF begins with these four bytes, so an HTML error page would not pass.
    QVERIFY(get(m_backend->stub().origin() + u"/demo/files/exam_report.pdf"_s).startsWith("%PDF"));
}

void TstDemoExams::privilegeClubPage()
{
    const QByteArray page = get(m_backend->stub().origin() + u"/privilege-club/"_s);
    QVERIFY(page.contains("<title>Privilege Club</title>"));
    QVERIFY(page.contains("class=\"whb-header\""));
    QVERIFY(page.contains("target=\"_blank\""));
    // The offer link must carry the stub's own origin, which is known only at run time.
    QVERIFY(page.contains(QByteArray(m_backend->stub().origin().toUtf8() + "/demo/pages/partner_offer.html")));
}

QTEST_MAIN(TstDemoExams)
#include "tst_demo_exams.moc"
