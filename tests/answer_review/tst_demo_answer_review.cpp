#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QLabel>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <QCoroTask>

#include "demo_backend.h"
#include "demo_sign_in.h"
#include "platform/widgets/clamped_text.h"
#include "platform/widgets/floating_action_button.h"
#include "platform/widgets/refresh_indicator.h"
#include "presentation/screens/dashboard/pages/answer_review/review_detail_page.h"
#include "presentation/screens/dashboard/pages/answer_review/widgets/collapsible_section.h"
#include "presentation/screens/dashboard/pages/answer_review/widgets/dropdown_section.h"
#include "presentation/screens/dashboard/pages/answer_review/widgets/review_card.h"
#include "presentation/screens/dashboard/pages/answer_review/widgets/submit_button.h"
#include "presentation/widgets/custom_main_button.h"
#include "presentation/widgets/custom_text_field.h"
#include "presentation/widgets/custom_text_field_helper.h"
#include "review_support.h"
#include "../widgets_shell/screenshot.h"

using namespace Qt::StringLiterals;
using namespace review;
using platform::PreferenceStore;

namespace {

QStringList titlesOf(const AnswerReviewListPage* page)
{
    QStringList titles;
    for (const ReviewCard* card : page->cards())
        titles << card->titleText() + u" · "_s + card->statusText();
    return titles;
}

// Every text the screen shows is large enough to read, and its picture is a drawn screen.
void checkLegible(QWidget& shown, const QString& name)
{
    QCoreApplication::sendPostedEvents(); // the layouts asked for so far are done
    QCoreApplication::processEvents();
    const auto [pixels, text] = smallestText(shown);
    QVERIFY2(pixels >= 11, qPrintable(u"%1: %2 px: %3"_s.arg(name).arg(pixels).arg(text)));
    QVERIFY(colourCount(screen::widgetImage(shown)) > 40);
    QVERIFY(screen::saveScreenshot(shown, name));
}

}

// A student of the demo backend, as with ./run.sh: reads a checked review's feedback, sends a
// new review and sees it pending after the list's refresh. Screenshots of each screen.
class TstDemoAnswerReview final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void aStudentsReviews_data();
    void aStudentsReviews();

private:
    std::unique_ptr<DemoBackend> m_backend;
    Window m_window;
};

void TstDemoAnswerReview::initTestCase()
{
    QLoggingCategory::setFilterRules(u"velmora.*=true"_s);
    platform::Navigator::setAnimationsEnabled(false);
    QDir(QFileInfo(PreferenceStore::filePath()).absolutePath()).removeRecursively();
}

void TstDemoAnswerReview::cleanup()
{
    m_window.close();
    m_backend.reset();
}

void TstDemoAnswerReview::aStudentsReviews_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("1280x720") << QSize(1280, 720);
    QTest::newRow("800x620") << QSize(800, 620);
}

void TstDemoAnswerReview::aStudentsReviews()
{
    QFETCH(QSize, size);
    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    // A backend of its own for each run: what was sent in one is not in the next.
    m_backend = std::make_unique<DemoBackend>(QStringLiteral(VELMORA_DEMO_DATA));
    QVERIFY(m_backend->stub().listenLocal() != 0);
    qputenv("VELMORA_BASE_URL", m_backend->stub().apiBase().toUtf8());
    freshProviders();
    PreferenceStore::instance().remove({ PreferenceKeys::studentId, PreferenceKeys::studentCode });
    QVERIFY(!signInAtDemoBackend().value(u"token"_s).toString().isEmpty());

    // The list: two checked reviews with feedback, two pending.
    m_window.open(u"/answerReview"_s, size);
    auto* list = m_window.top<AnswerReviewListPage>();
    QVERIFY(list);
    QTRY_COMPARE(list->cards().size(), 4);
    QCOMPARE(list->shownBody()->objectName(), u"reviewsList"_s);
    const QList<ReviewCard*> cards = list->cards();
    QCOMPARE(
        std::count_if(cards.begin(), cards.end(), [](const ReviewCard* card) { return card->review().isChecked(); }),
        2);
    QVERIFY(list->createButton()->isVisible());
    // The floating button stands inside the window.
    QVERIFY(QRect(QPoint(0, 0), size)
                .contains(QRect(
                    list->createButton()->mapTo(m_window.window.get(), QPoint(0, 0)), list->createButton()->size())));
    checkLegible(*list, u"answer_review_list_"_s + tag);

    // A pending review is not opened.
    ReviewCard* pending = list->cards()[2];
    QVERIFY(!pending->review().isChecked());
    QTest::mouseClick(pending, Qt::LeftButton);
    QVERIFY(m_window.snackBar().startsWith(u"Review is pending."_s));
    QVERIFY(screen::saveScreenshot(*platform::SnackBar::current(m_window.nav), u"answer_review_pending_"_s + tag));
    platform::SnackBar::current(m_window.nav)->close(); // the next message need not wait for its time

    // The essay: checked, its answer longer than eight lines.
    QTest::mouseClick(list->cards()[1], Qt::LeftButton);
    auto* detail = m_window.top<ReviewDetailPage>();
    QVERIFY(detail);
    QVERIFY(detail->feedbackLabel()->text().startsWith(u"A clear and well-organised essay."_s));
    CollapsibleSection* answer = detail->submissionSection();
    QTRY_VERIFY(answer->body()->isClamped());
    QCOMPARE(answer->body()->visibleLines().size(), 8);
    QVERIFY(answer->body()->visibleLines().last().endsWith(QChar(0x2026)));
    checkLegible(*detail, u"answer_review_detail_"_s + tag);
    QTest::mouseClick(answer->toggleButton(), Qt::LeftButton);
    QVERIFY(!answer->body()->isClamped());
    QVERIFY(answer->body()->visibleLines().size() > 8);
    // The section grows to show every line.
    QTRY_COMPARE(answer->body()->height(), answer->body()->heightForWidth(answer->body()->width()));
    QCOMPARE(answer->body()->height(),
        int(answer->body()->visibleLines().size()) * answer->body()->fontMetrics().lineSpacing());
    checkLegible(*detail, u"answer_review_detail_expanded_"_s + tag);
    QTest::mouseClick(detail->findChild<QPushButton*>(u"appBarBack"_s), Qt::LeftButton);
    QTRY_COMPARE(m_window.top<AnswerReviewListPage>(), list);

    // A new review to the computer science teacher.
    QTest::mouseClick(list->createButton(), Qt::LeftButton);
    auto* form = m_window.top<AnswerReviewPage>();
    QVERIFY(form);
    QComboBox* courses = form->dropdowns()->courseList();
    QTRY_COMPARE(courses->count(), 3);
    choose(courses, 2);
    QCOMPARE(courses->currentText(), u"Computer Science"_s);
    QTRY_COMPARE(form->dropdowns()->teacherList()->count(), 3);
    QTRY_VERIFY(form->dropdowns()->teacherList()->isEnabled());
    choose(form->dropdowns()->teacherList(), 1);
    QCOMPARE(form->dropdowns()->teacherList()->currentText(), u"Ms. Aisha Bello"_s);
    QTest::keyClicks(form->titleField()->editor(), u"Recursion: the factorial function"_s);
    QTest::keyClicks(form->answerField()->editor(),
        u"factorial(n) calls itself with n - 1 until n is 0, which returns 1. Each call waits for the one below it."_s);
    QVERIFY(!form->submitButton()->button()->isDisabled());
    checkLegible(*form, u"answer_review_form_"_s + tag);
    QTest::mouseClick(form->submitButton()->button(), Qt::LeftButton);
    QTRY_COMPARE(m_window.top<AnswerReviewListPage>(), list);
    QCOMPARE(m_window.snackBar(), u"Uploaded Successfully!"_s);

    // Back on the list: not fetched again until the refresh, then the new one is there, pending.
    QCOMPARE(list->cards().size(), 4);
    QTest::mouseClick(list->refreshButton(), Qt::LeftButton);
    QTRY_COMPARE(list->cards().size(), 5);
    QTRY_VERIFY(!list->refreshIndicator()->isRefreshing());
    QCOMPARE(titlesOf(list).last(), u"Recursion: the factorial function · Pending"_s);
}

QTEST_MAIN(TstDemoAnswerReview)
#include "tst_demo_answer_review.moc"
