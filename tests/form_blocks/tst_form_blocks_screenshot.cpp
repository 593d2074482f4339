/*
 * Puts the leave-date boxes and three attachment fields on one page, saves pictures of it at two
 * window sizes and checks that everything fits. The providers are filled before the page exists,
 * so the first picture already holds a start date, a picked file and a file error. The navigator
 * builds the page through a callback, and the test then opens the calendar from the end box and
 * confirms it. The chosen date goes through the box's callback to the leave provider, whose change
 * signal copies the state back into the widgets.
 */
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <QCoroTask>

#include <memory>

#include "../widgets/ui_kit_support.h"
#include "../widgets_shell/screenshot.h"
#include "app/constants/app_colors.h"
#include "app/providers/form_requests/file_picker_provider.h"
#include "app/providers/form_requests/leave_request_provider.h"
#include "form_blocks_support.h"
#include "platform/widgets/date_picker_dialog.h"
#include "presentation/screens/dashboard/pages/requests/widgets/attachment_field.h"
#include "presentation/screens/dashboard/pages/requests/widgets/date_picker_box.h"
#include "presentation/screens/dashboard/pages/requests/widgets/leave_date_range.h"

using namespace Qt::StringLiterals;

namespace {

// A white card with rounded corners, as the form pages stand their rows in.
class Card final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QColor(0, 0, 0, 30));
        p.setBrush(Qt::white);
        // The pen is one pixel wide and centred on the path, so the half-pixel inset keeps the
        // whole border inside the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }
};

// The blocks as a form page places them: the leave dates, then three attachment boxes (empty,
// with a file, with an error).
class TestPage final : public QWidget {
public:
    // The lambdas below keep a reference to leave, so it must outlive the page. In blocks() the
    // providers are declared before the navigator and are therefore destroyed after it.
    TestPage(LeaveRequestProvider& leave, FilePickerProvider& empty, FilePickerProvider& withFile,
        FilePickerProvider& withError)
    {
        setObjectName(u"formBlocksPage"_s);
        // Without this a child widget does not fill itself with the Window colour set below.
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, AppColors::creamColor);
        setPalette(p);
        auto* outer = new QVBoxLayout(this);
        outer->setContentsMargins(16, 16, 16, 16);
        auto* card = new Card(this);
        outer->addWidget(card);
        // Takes the spare height, so the card stays at the top instead of being stretched.
        outer->addStretch(1);
        auto* rows = new QVBoxLayout(card);
        rows->setContentsMargins(16, 16, 16, 16);
        rows->setSpacing(14);

        auto* start = new DatePickerBox(
            u"Select Start Date"_s, leave.startDate(), [&leave](const QDateTime& d) { leave.setStartDate(d); });
        auto* end = new DatePickerBox(
            u"Select End Date"_s, leave.endDate(), [&leave](const QDateTime& d) { leave.setEndDate(d); });
        dates = new LeaveDateRange(start, end, card);
        // Copies one way, from provider to widgets. When there is no date error the empty string
        // clears an earlier hint.
        auto refresh = [this, &leave] {
            dates->startBox()->setDate(leave.startDate());
            dates->endBox()->setDate(leave.endDate());
            dates->setTotalDays(leave.totalDays());
            dates->setDateHint(leave.dateError() ? leave.dateErrorText() : QString());
        };
        // With this as the context object the connection ends with the page, so a later change
        // cannot run refresh on a destroyed page.
        QObject::connect(&leave, &platform::ChangeNotifier::changed, this, refresh);
        // The signal reports only later changes; the start date set before the page was built
        // needs this first call.
        refresh();
        rows->addWidget(dates);
        const QStringList types { u"png"_s, u"jpeg"_s, u"jpg"_s, u"pdf"_s, u"heic"_s };
        for (FilePickerProvider* picker : { &empty, &withFile, &withError })
            rows->addWidget(buildAttachmentField(types, *picker));
    }

    LeaveDateRange* dates = nullptr;
};

}

class TstFormBlocksScreenshot final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void blocks_data();
    void blocks();

private:
    // Both size rows write the same two file names here; the directory is removed with the test
    // object.
    QTemporaryDir m_files;
};

void TstFormBlocksScreenshot::initTestCase()
{
    // A failure here makes Qt Test skip the rows, which could not write their files.
    QVERIFY(m_files.isValid());
    uikit::loadFonts();
}

void TstFormBlocksScreenshot::blocks_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("1280x720") << QSize(1280, 720);
    QTest::newRow("800x620") << QSize(800, 620);
}

void TstFormBlocksScreenshot::blocks()
{
    QFETCH(QSize, size);
    uikit::setWindowSize(size);
    platform::FileDialogTestDouble dialogs;
    LeaveRequestProvider leave;
    // Three days ahead, so that confirming today in the calendar gives an end before the start:
    // with today the 10th, the range would run from the 13th to the 10th.
    leave.setStartDate(QDateTime(QDate::currentDate().addDays(3), QTime(0, 0)));
    FilePickerProvider empty, withFile, withError;
    const QString document = m_files.filePath(u"medical_certificate.pdf"_s);
    QVERIFY(formtest::writeBytes(document, 2000));
    formtest::pickNow(withFile, dialogs, document, formtest::kInquiryTypes);
    const QString big = m_files.filePath(u"scan.pdf"_s);
    // One byte over the limit, the smallest excess that must bring up the size message.
    QVERIFY(formtest::writeBytes(big, FilePickerProvider::kMaxBytes + 1));
    formtest::pickNow(withError, dialogs, big, formtest::kInquiryTypes);
    QCOMPARE(withError.errorMessage(), u"File size exceeds 2 MB."_s);

    // Stays null until the navigator calls the builder below, hence the check before its first
    // use.
    TestPage* page = nullptr;
    std::unique_ptr<platform::Navigator> nav = uikit::makeNavigator(size, [&](const QString&) -> QWidget* {
        page = new TestPage(leave, empty, withFile, withError);
        return page;
    });
    nav->pushNamed(u"/formBlocks"_s); // ends when the page is popped; not awaited
    nav->show();
    QVERIFY(QTest::qWaitForWindowExposed(nav.get()));
    QVERIFY(page);
    const QString tag = u"%1x%2"_s.arg(size.width()).arg(size.height());
    QVERIFY(screen::saveScreenshot(*page, u"form_blocks_"_s + tag));
    // A blank page would show only a few colours; drawn text and smoothed edges bring many more.
    QVERIFY(colourCount(screen::widgetImage(*page)) > 40);

    // Everything is inside the window and the boxes hold their text.
    for (QWidget* w : page->findChildren<QWidget*>())
        if (w->isVisible())
            QVERIFY2(QRect(QPoint(0, 0), size).contains(QRect(w->mapTo(nav.get(), QPoint(0, 0)), w->size())),
                qPrintable(w->objectName()));
    // A layout short of room can squeeze a box below its size hint, which would cut its text while
    // still passing the window check above.
    QVERIFY(page->dates->startBox()->height() >= page->dates->startBox()->sizeHint().height());

    // The calendar open over the page.
    QTest::mouseClick(page->dates->endBox(), Qt::LeftButton);
    // Searched from the navigator, not the page. The dialog must exist as soon as the click
    // returns; only its visibility is waited for.
    auto* dialog = nav->findChild<platform::DatePickerDialog*>();
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->isVisible());
    QVERIFY(QRect(QPoint(0, 0), size).contains(QRect(dialog->mapTo(nav.get(), QPoint(0, 0)), dialog->size())));
    QVERIFY(screen::saveScreenshot(*dialog, u"form_blocks_calendar_"_s + tag));
    // No day is clicked first, so this accepts the one the calendar proposes, expected below to be
    // today.
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    QTRY_VERIFY(leave.endDate());
    QCOMPARE(page->dates->endBox()->shownText(), QDate::currentDate().toString(u"yyyy-MM-dd"_s));
    // Today is before the start: the hint shows under the count.
    QCOMPARE(page->dates->hintLabel()->text(), u"Invalid date"_s);
    QVERIFY(screen::saveScreenshot(*page, u"form_blocks_chosen_"_s + tag));
}

QTEST_MAIN(TstFormBlocksScreenshot)
#include "tst_form_blocks_screenshot.moc"
