/*
 * Drives the shared widgets, dialogs, snack bars, layouts and text helpers with simulated input
 * and checks the resulting geometry, pixels, routes and callbacks. Most tests are table-driven: a
 * slot ending in _data fills rows, and the slot of the same name fetches one row at a time. Before
 * each row init() sets a 1280x720 window and builds a navigator with "/home" at the bottom, and
 * cleanup() takes it down again. The dialog tests open their dialog over that navigator and use
 * the free helpers to find the overlay on top, its buttons and its labels. Window size, theme,
 * palette, animations and stored preferences are shared by the whole process, so a test that
 * changes one must restore it or leave that to init().
 */
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QTimeZone>
#include <QTest>
#include <QVBoxLayout>

#include <QCoroTask>

#include <functional>
#include <memory>

#include "app/constants/app_colors.h"
#include "app/constants/app_theme.h"
#include "app/providers/app_provider.h"
#include "backend_stub.h"
#include "presentation/widgets/api_error_popup.h"
#include "presentation/widgets/gradient_icon.h"
#include "core/utils/string_utils.h"
#include "platform/ui/alert_dialog.h"
#include "platform/ui/back_keys.h"
#include "platform/ui/dialog_route.h"
#include "platform/ui/provider_registry.h"
#include "platform/ui/snack_bar.h"
#include "platform/ui/text_editing_controller.h"
#include "platform/widgets/calendar.h"
#include "platform/widgets/flow_layout.h"
#include "platform/widgets/material_icons.h"
#include "platform/widgets/svg_picture.h"
#include "app/providers/checkbox_provider.h"
#include "presentation/widgets/custom_back_pop.h"
#include "presentation/widgets/custom_check_box.h"
#include "presentation/widgets/custom_dialog.h"
#include "presentation/widgets/custom_main_button.h"
#include "presentation/widgets/custom_password_field.h"
#include "presentation/widgets/custom_scaffold_widget.h"
#include "presentation/widgets/custom_text_field.h"
#include "presentation/widgets/custom_text_field_helper.h"
#include "presentation/widgets/custom_text_widget.h"
#include "presentation/widgets/decorations.h"
#include "presentation/widgets/global_app_bar.h"
#include "presentation/widgets/input_frame.h"
#include "app/states/popup_state.h"
#include "presentation/widgets/responsive_dimension.h"
#include "platform/storage/preference_store.h"
#include "back_input.h"
#include "ui_kit_support.h"

using namespace Qt::StringLiterals;
using platform::AlertKind;
using platform::DialogOverlay;
using platform::Navigator;

// Types used as table columns need a metatype, because QTest::addColumn and QFETCH look a cell up
// by it. The macro specialises a Qt template, so these lines must stay at global scope, ahead of
// the anonymous namespace and of the first addColumn that uses them.
Q_DECLARE_METATYPE(std::optional<bool>)
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(platform::TextStyle)
Q_DECLARE_METATYPE(platform::AlertKind)

namespace {

constexpr QSize kWindow(1280, 720);

// Starts running at the call and returns to the caller at the first suspension, with the dialog
// open. The caller's two variables are written only when the dialog ends, so they must outlive it.
// The flag is set last: once it reads true, the result is in place.
QCoro::Task<> awaitUnsaved(const QWidget* context, std::optional<bool>* result, bool* done)
{
    *result = co_await CustomDialog::showUnsavedChangesDialog(context);
    *done = true;
}

// Looks at the top route only, so a dialog covered by another route is not found. The result is
// null when there is no route, when a plain page is on top, or when the overlay's widget is of
// another class.
DialogOverlay* overlayOf(Navigator& nav)
{
    platform::Route* top = nav.currentRoute();
    return top && top->isOverlay() ? qobject_cast<DialogOverlay*>(top->widget()) : nullptr;
}

// A press on the barrier, away from the dialog.
void tapBarrier(DialogOverlay* overlay)
{
    // The point is in the overlay's own coordinates. The cards in these tests stand centred, which
    // leaves the top left corner to the barrier.
    QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(4, 4));
}

// The dialog over `nav` placed: `card` wide, centred, as high as its text needs at that width;
// then closed.
void checkPlacedDialog(Navigator& nav, int card)
{
    DialogOverlay* overlay = overlayOf(nav);
    // A failed check in a helper returns from the helper alone. Callers that go on afterwards have
    // to ask QTest::currentTestFailed() and stop themselves.
    QVERIFY(overlay);
    QWidget* dialog = overlay->dialog();
    // Retried, since the card may reach its place only after layout events have been handled. The
    // checks after it read the settled geometry.
    QTRY_COMPARE(dialog->geometry(), overlay->dialogGeometry());
    QCOMPARE(dialog->width(), card);
    QCOMPARE(dialog->geometry().center().x(), overlay->rect().center().x());
    // Catches a card whose height was worked out for some other width, which would cut the wrapped
    // text or leave a gap below it.
    QCOMPARE(dialog->height(), dialog->heightForWidth(card));
    // Closing the dialog is what lets the caller's pending task finish; both callers wait for that
    // next.
    overlay->dismiss();
}

// Gives null both when no dialog is on top and when the dialog has no button of that name. Tests
// use the second case to prove that a button is absent, so they check first that the dialog is
// open.
QPushButton* button(Navigator& nav, const QString& name)
{
    DialogOverlay* overlay = overlayOf(nav);
    return overlay ? overlay->findChild<QPushButton*>(name) : nullptr;
}

// A form's will-pop: the page may go only when the student says Yes to leaving unsaved input.
QCoro::Task<bool> leaveOnlyIfConfirmed(QPointer<QWidget> page)
{
    // The page is taken by value, so the coroutine's frame keeps its own QPointer while the
    // question is open, and that pointer turns null if the page is destroyed meanwhile. Closing
    // the dialog without an answer gives no value, which counts as staying on the page.
    const std::optional<bool> leave = co_await CustomDialog::showUnsavedChangesDialog(page);
    co_return leave.value_or(false);
}

// A missing dialog or label reads as an empty string, so comparing with a non-empty text also
// proves that the label exists.
QString labelText(Navigator& nav, const QString& name)
{
    DialogOverlay* overlay = overlayOf(nav);
    auto* label = overlay ? overlay->findChild<QLabel*>(name) : nullptr;
    return label ? label->text() : QString();
}

// The colour of the strongest ink inside `area` of `picture`: the pixel farthest from `fill`.
QColor inkIn(const QImage& picture, const QRect& area, const QColor& fill)
{
    // Smoothed edges of a letter are mixtures of ink and fill and so lie nearer to the fill than
    // the ink does; the largest distance therefore picks the purest ink. Black on white scores 3 *
    // 255 = 765. An area with no other colour, or an empty one, returns the fill itself. The area
    // is in image pixels, which equal widget coordinates at a device pixel ratio of 1.
    QColor ink = fill;
    int farthest = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            const int distance
                = qAbs(c.red() - fill.red()) + qAbs(c.green() - fill.green()) + qAbs(c.blue() - fill.blue());
            // Strictly greater, so among equally distant pixels the first one in reading order is
            // kept.
            if (distance > farthest) {
                farthest = distance;
                ink = c;
            }
        }
    return ink;
}

// Allows 12 steps in each channel separately, limit included: #0C0C0C is near black, #0D0000 is
// not. Alpha is not compared.
bool near(const QColor& a, const QColor& b)
{
    return qAbs(a.red() - b.red()) <= 12 && qAbs(a.green() - b.green()) <= 12 && qAbs(a.blue() - b.blue()) <= 12;
}

// One of the shared fields ("email", "password" shown in clear, "reason") and its editor.
std::pair<QWidget*, QWidget*> sharedField(const QString& kind)
{
    // The fields are returned without a parent; pageWith() puts them into a page that then owns
    // them. An unknown kind falls through to the e-mail field at the end.
    if (kind == u"reason") {
        auto* box = CustomTextFieldHelper::customTextField(4, {}, nullptr, {});
        return { box, box->editor() };
    }
    if (kind == u"password") {
        CustomPasswordField::Options o;
        o.labelText = u"Current Password"_s;
        // Shown in clear so that the letters themselves are drawn. Masked text would leave only
        // the mask characters to measure.
        o.obscureText = false;
        auto* box = new CustomPasswordField(o);
        return { box, box->editor() };
    }
    CustomTextField::Options o;
    o.labelText = u"Email Address"_s;
    o.hintText = u"Enter your email"_s;
    auto* box = new CustomTextField(o);
    return { box, box->editor() };
}

// A page as the screens make them, with a style sheet of its own, holding one field.
std::unique_ptr<QWidget> pageWith(QWidget* field)
{
    // The layout makes the field a child of the page, so destroying the returned page destroys the
    // field too. Callers must keep the pointer for as long as they use the field or its editor.
    auto page = std::make_unique<QWidget>();
    page->setObjectName(u"formPage"_s);
    // The selector names the page, so the background is not given to the field. The sheet still
    // matters to it: a style sheet on an ancestor makes Qt draw the descendants through its style
    // sheet style, which can treat palette colours differently.
    page->setStyleSheet(u"QWidget#formPage { background: #F5F5FF; }"_s);
    page->resize(600, 320);
    auto* column = new QVBoxLayout(page.get());
    column->addWidget(field);
    // The stretch takes the spare height, so the field keeps its natural height at the top.
    column->addStretch(1);
    return page;
}

// The days whose cells the calendar fills with `mark`.
QList<QDate> markedDays(platform::Calendar& calendar, const QColor& mark)
{
    // One picture serves all the days, so each cell is judged in the same painted state.
    const QImage picture = calendar.grab().toImage();
    QList<QDate> marked;
    const QDate first(calendar.yearShown(), calendar.monthShown(), 1);
    // The span reaches beyond both ends of the shown month, so a mark on a neighbouring month's
    // day is found as well. For November 2026 it runs from 18 October to 26 December, more than
    // six weeks of cells whichever day the week starts on.
    for (QDate day = first.addDays(-14); day < first.addDays(56); day = day.addDays(1)) {
        const QRect cell = calendar.cellRect(day);
        // A day without a cell has an empty rectangle and is passed over. The sample sits three
        // pixels inside the corner, off the cell's edge and away from the number, and must equal
        // the mark exactly, so the fill has to be a flat colour there.
        if (!cell.isEmpty() && picture.pixelColor(cell.topLeft() + QPoint(3, 3)) == mark)
            marked << day;
    }
    return marked;
}

}

// Qt Test runs the private slots by name: initTestCase() once at the start, then init() and
// cleanup() around each row of each test. A _data slot has to carry exactly its test's name plus
// the suffix, or the test runs without its rows.
class TstUiKit final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void emailCompletion_data();
    void emailCompletion();
    void emailCompletionWaitsForTheBlur();
    void responsiveDimension_data();
    void responsiveDimension();
    void textStyles_data();
    void textStyles();
    void textIsNeverDrawnBelowTheFloor_data();
    void textIsNeverDrawnBelowTheFloor();
    void decorationSizes();
    void mainButtonDisabledIgnoresClicks();
    void passwordFieldObscuresWithAsterisks();
    void typedTextTakesTheFieldsColour_data();
    void typedTextTakesTheFieldsColour();
    void hintsAreGrey_data();
    void hintsAreGrey();
    void calendarMarksTheSelectedDay_data();
    void calendarMarksTheSelectedDay();
    void checkboxStoresTheTickThenCallsBack_data();
    void checkboxStoresTheTickThenCallsBack();
    void checkboxProviderAndPopupState();
    void messageDialogKinds_data();
    void messageDialogKinds();
    void messageDialogBarrier();
    void dialogSlidesInFromTheRight();
    void logoutConfirmed();
    void logoutCancelled_data();
    void logoutCancelled();
    void exitDialogCancelOnlyCloses();
    void unsavedChanges_data();
    void unsavedChanges();
    void errorSnackbar();
    void errorPopupShowsItsWholeMessage_data();
    void errorPopupShowsItsWholeMessage();
    void focusRingOnlyFromTheKeyboard();
    void snackBarsWaitTheirTurn();
    void dialogWidthIsCappedByTheOverlay_data();
    void dialogWidthIsCappedByTheOverlay();
    void alertWrapsAtItsWidest_data();
    void alertWrapsAtItsWidest();
    void floatingSnackBar_data();
    void floatingSnackBar();
    void backControls();
    void backRequestAsksTheFormFirst_data();
    void backRequestAsksTheFormFirst();
    void flowLayoutWraps_data();
    void flowLayoutWraps();
    void replaceComasTable_data();
    void replaceComasTable();
    void parseDate_data();
    void parseDate();

private:
    // Rebuilt for each row, so routes pushed by one row never reach the next.
    std::unique_ptr<Navigator> m_nav;
    // A member rather than a local of initTestCase(), because it has to go on answering while the
    // later tests run.
    BackendStub m_backend;
};

void TstUiKit::initTestCase()
{
    // Fonts come first: textStyles and errorSnackbar check that the family asked for is the family
    // really used, and text widths depend on it as well.
    uikit::loadFonts();
    uikit::setWindowSize(kWindow);
    // The logout creates the providers not yet looked up, and some of them start loading with the
    // login still stored: they ask this local server (which knows no route), never the network.
    QVERIFY(m_backend.listenLocal() != 0);
    // Set before any test function runs, and so before a test can make a provider ask for the
    // address. A server that failed to listen has already failed the check above, and Qt Test then
    // runs none of the tests.
    qputenv("VELMORA_BASE_URL", m_backend.apiBase().toUtf8());
}

void TstUiKit::init()
{
    // Repeated for each row because a test may leave another size behind: responsiveDimension
    // changes the media size and does not put it back.
    uikit::setWindowSize(kWindow);
    m_nav = uikit::makeNavigator(kWindow);
    // The tests count on this page as the bottom route: it is what remains in routeNames() after a
    // dialog closes.
    m_nav->pushNamed(u"/home"_s);
    m_nav->show();
    m_nav->activateWindow();
    // A widget has keyboard focus only while its window is active. Without this wait the focus
    // checks would depend on timing.
    QVERIFY(QTest::qWaitForWindowActive(m_nav.get()));
}

void TstUiKit::cleanup()
{
    // The static root pointer is cleared while the navigator still exists, so it never points at a
    // destroyed one. Qt Test calls this after a failed row too.
    Navigator::setRoot(nullptr);
    m_nav.reset();
}

void TstUiKit::emailCompletion_data()
{
    QTest::addColumn<bool>("emailKind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QStringList>("offered");
    QTest::addColumn<QString>("pick"); // "press", "enter", "down-enter" or "" for no pick
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cursor");

    const QStringList domain { u"velmora.example"_s };
    QTest::newRow("name and @ offers the domain")
        << true << u"ali@"_s << true << domain << u"press"_s << u"ali@velmora.example"_s << 19;
    QTest::newRow("part of the domain") << true << u"ali@velm"_s << true << domain << u"enter"_s
                                        << u"ali@velmora.example"_s << 19;
    QTest::newRow("Down then Enter") << true << u"ali@v"_s << true << domain << u"down-enter"_s
                                     << u"ali@velmora.example"_s << 19;
    // The pick replaces everything after the first @, so "b@vel" goes as a whole. What remains is
    // "a@" plus the 15 characters of the domain, hence a cursor at 17.
    QTest::newRow("two @ keep the part before the first")
        << true << u"a@b@vel"_s << true << domain << u"press"_s << u"a@velmora.example"_s << 17;
    // The overlay is expected to be open here with nothing in it; that differs from the rows
    // below, where there is no overlay at all.
    QTest::newRow("other domain: an empty box")
        << true << u"ali@gmail"_s << true << QStringList() << u""_s << u"ali@gmail"_s << 9;
    // The text is typed key by key, so the list opens at the @ and has to be gone again by the
    // last letter. The next row shows that this comparison ignores case.
    QTest::newRow("full domain") << true << u"ali@velmora.example"_s << false << QStringList() << u""_s
                                 << u"ali@velmora.example"_s << 19;
    QTest::newRow("full domain, other case")
        << true << u"ali@VelMora.EXAMPLE"_s << false << QStringList() << u""_s << u"ali@VelMora.EXAMPLE"_s << 19;
    QTest::newRow("no @") << true << u"ali"_s << false << QStringList() << u""_s << u"ali"_s << 3;
    QTest::newRow("not an e-mail field") << false << u"ali@"_s << false << QStringList() << u""_s << u"ali@"_s << 4;
}

void TstUiKit::emailCompletion()
{
    QFETCH(bool, emailKind);
    QFETCH(QString, typed);
    QFETCH(bool, shown);
    QFETCH(QStringList, offered);
    QFETCH(QString, pick);
    QFETCH(QString, text);
    QFETCH(int, cursor);

    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    platform::TextEditingController controller;
    QStringList changes;
    CustomTextField::Options o;
    o.labelText = u"Email Address"_s;
    o.hintText = u"Enter your email"_s;
    o.controller = &controller;
    o.keyboardType = emailKind ? CustomTextField::KeyboardType::Email : CustomTextField::KeyboardType::Text;
    // Records each change the field reports, so the test can see how many reports one pick causes,
    // not just the final text.
    o.onChanged = [&changes](const QString& t) { changes << t; };
    auto* field = new CustomTextField(o, page);
    column->addWidget(field);
    column->addStretch(1);
    m_nav->push(std::make_unique<platform::Route>([page] { return page; }));
    QTRY_VERIFY(field->isVisible());

    field->editor()->setFocus();
    QTRY_VERIFY(field->editor()->hasFocus());
    // Sends one key press for each character, so the field handles all the intermediate texts as
    // it would for a typist.
    QTest::keyClicks(field->editor(), typed);
    // The pointer itself is the signal: null means that no list is open.
    QCOMPARE(bool(field->suggestionOverlay()), shown);
    if (shown) {
        EmailSuggestionOverlay* overlay = field->suggestionOverlay();
        QCOMPARE(overlay->suggestions(), offered);
        // Directly under the field, as wide as it; the field keeps the focus.
        QCOMPARE(overlay->geometry().topLeft(), field->mapTo(field->window(), QPoint(0, field->height())));
        QCOMPARE(overlay->width(), field->width());
        QVERIFY(overlay->isVisible());
        QVERIFY(field->editor()->hasFocus());
    }
    // Typing has already added one entry per key. Emptied here, the list can show below that a
    // pick reports exactly one change holding the whole text, with no halfway state such as a
    // cleared field.
    changes.clear();
    if (pick == u"press") {
        EmailSuggestionOverlay* overlay = field->suggestionOverlay();
        // A press without a release is enough: the item is taken when the button goes down.
        QTest::mousePress(overlay, Qt::LeftButton, {}, overlay->itemRect(0).center());
    } else if (pick == u"enter") {
        // Enter takes the suggestion without Down being pressed first. This row uses the main
        // Return key and the next branch the keypad's Enter, so both keys are covered.
        QTest::keyClick(field->editor(), Qt::Key_Return);
    } else if (pick == u"down-enter") {
        QTest::keyClick(field->editor(), Qt::Key_Down);
        QTest::keyClick(field->editor(), Qt::Key_Enter);
    }
    // Controller and editor are compared separately because a pick has to update both. Rows
    // without a pick check that the typed text was left as it was.
    QCOMPARE(controller.text(), text);
    QCOMPARE(field->editor()->text(), text);
    QCOMPARE(field->editor()->cursorPosition(), cursor);
    if (!pick.isEmpty()) {
        QCOMPARE(changes, QStringList { text });
        QVERIFY(!field->suggestionOverlay());
        QVERIFY(field->editor()->hasFocus());
    }
}

void TstUiKit::emailCompletionWaitsForTheBlur()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    CustomTextField::Options o;
    o.keyboardType = CustomTextField::KeyboardType::Email;
    auto* field = new CustomTextField(o, page);
    auto* other = new QLineEdit(page);
    column->addWidget(field);
    column->addWidget(other);
    m_nav->push(std::make_unique<platform::Route>([page] { return page; }));
    field->editor()->setFocus();
    QTRY_VERIFY(field->editor()->hasFocus());
    QTest::keyClicks(field->editor(), u"ali@"_s);
    // The list must be open before the focus moves, or the later checks would say nothing about
    // the delay.
    QVERIFY(field->suggestionOverlay());

    // Back within the delay: the list stays.
    other->setFocus();
    QTRY_VERIFY(other->hasFocus());
    field->editor()->setFocus();
    QTRY_VERIFY(field->editor()->hasFocus());
    // Waits past the end of the delay, so a hide that was started by the blur and not dropped on
    // return would have taken effect by now.
    QTest::qWait(CustomTextField::kBlurDelayMs + 50);
    QVERIFY(field->suggestionOverlay());

    // Gone for good: the list goes after the delay, not at once.
    other->setFocus();
    QTRY_VERIFY(other->hasFocus());
    // Read straight after the focus has left and so within the delay; the next line then waits for
    // the list to go.
    QVERIFY(field->suggestionOverlay());
    QTRY_VERIFY(!field->suggestionOverlay());
}

void TstUiKit::responsiveDimension_data()
{
    QTest::addColumn<QSize>("media");
    QTest::addColumn<double>("result");
    // The shorter side decides, and the rows stand on both sides of the two limits, 480 and 720.
    // In the first three the longer side taken alone would give another answer: 1280x480 must
    // shrink 10 to 8 although 1280 is far above 720.
    QTest::newRow("480 shrinks") << QSize(1280, 480) << 8.0;
    QTest::newRow("481 unchanged") << QSize(481, 900) << 10.0;
    QTest::newRow("720 unchanged") << QSize(720, 1000) << 10.0;
    QTest::newRow("721 grows") << QSize(1400, 721) << 12.0;
}

void TstUiKit::responsiveDimension()
{
    QFETCH(QSize, media);
    QFETCH(double, result);
    // This replaces the media values for the whole process; init() sets the window's size again
    // before the next row.
    platform::MediaQuery::set({ QSizeF(media), 0.4, 1.0 });
    QCOMPARE(getResponsiveDimension(10), result);
}

void TstUiKit::textStyles_data()
{
    QTest::addColumn<platform::TextStyle>("style");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("weight"); // 0: not set
    QTest::addColumn<double>("units");
    const QColor c = AppColors::primaryColor;
    // Where no size is passed, the expected units are the factory's default, so these rows pin the
    // defaults as well as the scaling.
    QTest::newRow("bodyTextNormal 9 by default") << CustomTextWidget::bodyTextNormal(c) << u"Inter"_s << 400 << 9.0;
    QTest::newRow("bodyTextNormal given") << CustomTextWidget::bodyTextNormal(c, 10) << u"Inter"_s << 400 << 10.0;
    QTest::newRow("bodyTextMedium") << CustomTextWidget::bodyTextMedium(c) << u"Inter"_s << 500 << 12.0;
    QTest::newRow("bodyTextBold") << CustomTextWidget::bodyTextBold(c, 14) << u"Inter"_s << 700 << 14.0;
    QTest::newRow("headingTextNormal is bold")
        << CustomTextWidget::headingTextNormal(c, 12) << u"Roboto"_s << 700 << 12.0;
    QTest::newRow("headingTextMedium") << CustomTextWidget::headingTextMedium(c) << u"Roboto"_s << 600 << 16.0;
    QTest::newRow("headingTextBold") << CustomTextWidget::headingTextBold(c) << u"Roboto"_s << 700 << 18.0;
    // Expects no weight to be set at all, which the test reads as 0.
    QTest::newRow("buttonText keeps the weight") << CustomTextWidget::buttonText(c) << u"Roboto"_s << 0 << 11.0;
}

void TstUiKit::textStyles()
{
    QFETCH(platform::TextStyle, style);
    QFETCH(QString, family);
    QFETCH(int, weight);
    QFETCH(double, units);
    // Traced for 9 units: 9 * 3.556 gives a font size of 32, and the text scale brings that to
    // 12.8, drawn as 13 pixels.
    const double factor = 1280.0 / 360; // the text factor is the width factor
    QCOMPARE(style.family, family);
    // Weight is optional in the style; 0 is no weight used in the table, so it can stand for "not
    // set".
    QCOMPARE(style.weight.value_or(0), weight);
    // QCOMPARE treats doubles that differ only by rounding as equal, so the product need not match
    // bit for bit.
    QCOMPARE(style.fontSize, units * factor);
    // Drawn at the app's 0.4 text scale, in a family that is really there.
    QCOMPARE(style.font().pixelSize(), qRound(units * factor * 0.4));
    // QFont::family() would merely repeat the name that was asked for. QFontInfo tells which font
    // was found, so a missing font file fails here.
    QCOMPARE(QFontInfo(style.font()).family(), family);
}

void TstUiKit::textIsNeverDrawnBelowTheFloor_data()
{
    QTest::addColumn<QSize>("window");
    QTest::newRow("800x620") << QSize(800, 620);
    QTest::newRow("1280x720") << QSize(1280, 720);
    QTest::newRow("1920x1200") << QSize(1920, 1200);
}

void TstUiKit::textIsNeverDrawnBelowTheFloor()
{
    QFETCH(QSize, window);
    // The factories scale with the current window, so the size has to be set before any of them is
    // called.
    uikit::setWindowSize(window);
    const QColor c = AppColors::primaryColor;
    // Each entry takes just the size in units and holds the colour itself, so one loop can run all
    // six factories, and the name is there for the failure message.
    const QList<std::pair<const char*, std::function<platform::TextStyle(double)>>> factories {
        { "bodyTextNormal", [c](double u) { return CustomTextWidget::bodyTextNormal(c, u); } },
        { "bodyTextMedium", [c](double u) { return CustomTextWidget::bodyTextMedium(c, u); } },
        { "bodyTextBold", [c](double u) { return CustomTextWidget::bodyTextBold(c, u); } },
        { "headingTextNormal", [c](double u) { return CustomTextWidget::headingTextNormal(c, u); } },
        { "headingTextMedium", [c](double u) { return CustomTextWidget::headingTextMedium(c, u); } },
        { "headingTextBold", [c](double u) { return CustomTextWidget::headingTextBold(c, u); } },
    };
    // The sizes the screens hand over, in text units: what the window's scaling makes of them is
    // drawn, but never less than 11 pixels.
    for (const auto& [name, make] : factories) {
        for (const double units : { 6.0, 8.0, 9.0, 10.0, 11.0, 12.0, 14.0, 18.0, 36.0 }) {
            // Only the width counts. In an 800 pixel window 6 units come to 5.33 and are raised to
            // 11, while 14 units come to 12.44 and are drawn as 12. At 1920 even 6 units reach
            // 12.8, drawn as 13.
            const double scaled = units * window.width() / 360.0 * 0.4;
            const int drawn = make(units).font().pixelSize();
            // The limit is tested before rounding. The message names factory, units and pixels,
            // because the row name alone does not tell which pass of the loops failed.
            QVERIFY2(drawn == (scaled < 11 ? 11 : qRound(scaled)),
                qPrintable(u"%1(%2): %3 px"_s.arg(QLatin1String(name)).arg(units).arg(drawn)));
        }
    }
    // The same floor for the styles given in plain pixels and for the defaults of the bars.
    QCOMPARE((platform::TextStyle { {}, {}, 7, c, false }).font().pixelSize(), 11);
    // 15 stays 15, which also shows that the 0.4 text scale is left out for this style: with it
    // the size would be 6 and the floor would make it 11.
    QCOMPARE((platform::TextStyle { {}, {}, 15, c, false }).font().pixelSize(), 15);
    QCOMPARE(platform::SnackBarOptions().textStyle.font().pixelSize(), 11);
    // A failed check returns before this line; init() then restores the size for the next row.
    uikit::setWindowSize(kWindow);
}

void TstUiKit::decorationSizes()
{
    // Pixels per width unit and per height unit, 3.556 and 1.043. The expected sizes are written
    // with them so that it stays visible which factor applies and how often.
    const double sw = 1280.0 / 360, sh = 720.0 / 690;
    QWidget stack;
    stack.resize(kWindow);
    // Shown first, so that the later resize() delivers its resize event at once instead of holding
    // it back until the widget is shown.
    stack.show();
    platform::SvgPicture* header = buildHeader(&stack, 135, 135);
    platform::SvgPicture* footer = buildFooter(&stack);
    platform::SvgPicture* course = buildBgCourseShape(&stack);
    GradientIcon icon(u"assets/svgs/icons/timetable.svg"_s, 10, QLinearGradient(0, 0, 1, 1));
    for (platform::SvgPicture* p : { header, footer, course, icon.picture() })
        QVERIFY2(p->isValid(), qPrintable(p->file()));

    // Scaled twice: far wider than the window, and the picture keeps its shape, limited by height.
    QCOMPARE(header->pos(), QPoint(0, 0));
    // 135 units become 1707 by 147 pixels. The width factor is far larger than the height factor,
    // which is why the box is so much wider than the picture inside it.
    QCOMPARE(header->size(), QSize(qRound(135 * sw * sw), qRound(135 * sh * sh)));
    QCOMPARE(qRound(header->pictureRect().height()), header->height());
    QVERIFY(header->pictureRect().width() < header->width() / 5.0);

    // Across the full width at the very bottom: 155 height units are 162 pixels, so it starts at y
    // = 558. Here the picture fills the whole box, unlike the header's.
    QCOMPARE(footer->geometry(), QRect(0, 720 - qRound(155 * sh), 1280, qRound(155 * sh)));
    QCOMPARE(footer->pictureRect(), QRectF(footer->rect()));

    // The same double scaling as the header: 10 units give 126 by 11 pixels.
    QCOMPARE(icon.size(), QSize(qRound(10 * sw * sw), qRound(10 * sh * sh)));
    QVERIFY(icon.picture()->hasShader());

    // Stretched between 30 pixels from the top and the bottom, at the right edge.
    QCOMPARE(course->geometry(), QRect(1280 - qRound(155 * sw), 30, qRound(155 * sw), 720 - 60));
    // The shape has to follow its parent: it moves to x = 1000 - 551 = 449 and becomes 440 high.
    // Its width stays 551, since that comes from the window's scaling and not from the parent's
    // size.
    stack.resize(1000, 500);
    QCOMPARE(course->geometry(), QRect(1000 - qRound(155 * sw), 30, qRound(155 * sw), 500 - 60));
}

void TstUiKit::mainButtonDisabledIgnoresClicks()
{
    int presses = 0;
    CustomMainButton::Options o;
    o.onPressed = [&presses] { ++presses; };
    o.label = u"Accept"_s;
    o.backgroundColor = AppColors::green;
    o.height = 50;
    // Both buttons are built from the same options with only this flag changed, so a difference in
    // behaviour comes from the flag.
    o.isDisabled = true;
    QWidget host;
    auto* disabled = new CustomMainButton(o, &host);
    o.isDisabled = false;
    auto* enabled = new CustomMainButton(o, &host);
    enabled->move(0, 100);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));

    // No width is given, so the default of 200 units applies: 711 pixels, and 50 height units are
    // 52.
    QCOMPARE(disabled->size(), QSize(qRound(200 * 1280.0 / 360), qRound(50 * 720.0 / 690)));
    // The grey replaces the green from the options as long as the button is disabled.
    QCOMPARE(disabled->currentBackground(), QColor::fromRgba(0xFF9E9E9E));
    QTest::mouseClick(disabled, Qt::LeftButton);
    // The keyboard must be blocked as well as the mouse; Space is the usual key that presses a
    // focused button.
    QTest::keyClick(disabled, Qt::Key_Space);
    QCOMPARE(presses, 0);
    QTest::mouseClick(enabled, Qt::LeftButton);
    QCOMPARE(presses, 1);
    QCOMPARE(enabled->currentBackground(), AppColors::green.color());

    // Enabled later (the policy box ticked): presses count from then on.
    disabled->setDisabled(false);
    // The action handed over at construction was kept, so enabling the button is all it takes;
    // nothing has to be connected again.
    QTest::mouseClick(disabled, Qt::LeftButton);
    QCOMPARE(presses, 2);
}

void TstUiKit::passwordFieldObscuresWithAsterisks()
{
    int toggles = 0;
    CustomPasswordField::Options o;
    o.labelText = u"Password"_s;
    o.onToggle = [&toggles] { ++toggles; };
    CustomPasswordField field(o);
    field.show();
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    QTest::keyClicks(field.editor(), u"s3cret"_s);
    // The mask is only drawn. The field's value is the text as typed.
    QCOMPARE(field.text(), u"s3cret"_s);
    QCOMPARE(field.editor()->echoMode(), QLineEdit::Password);
    // Password mode leaves the choice of mask character to the style, so the style is asked
    // directly, with the editor as the widget it is drawing.
    QCOMPARE(
        field.editor()->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, field.editor()), int(u'*'));
    QCOMPARE(field.toggleButton()->text(), QString(QChar(platform::MaterialIcons::visibility)));

    // The click is reported through onToggle. The test then acts as the owner and sets the new
    // state with setObscureText().
    QTest::mouseClick(field.toggleButton(), Qt::LeftButton);
    QCOMPARE(toggles, 1);
    field.setObscureText(false);
    QCOMPARE(field.editor()->echoMode(), QLineEdit::Normal);
    QCOMPARE(field.toggleButton()->text(), QString(QChar(platform::MaterialIcons::visibilityOff)));
}

void TstUiKit::typedTextTakesTheFieldsColour_data()
{
    QTest::addColumn<bool>("dark"); // "darkMode" stored: the dark theme
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QColor>("expected");
    // The expected colour does not depend on the theme: the dark rows are there to catch a field
    // that takes its text colour from the dark palette.
    for (const bool dark : { false, true }) {
        const char* theme = dark ? "dark" : "light";
        QTest::addRow("%s, e-mail field", theme) << dark << u"email"_s << QColor(AppColors::primaryColor);
        QTest::addRow("%s, password field", theme) << dark << u"password"_s << QColor(AppColors::primaryColor);
        QTest::addRow("%s, reason box", theme) << dark << u"reason"_s << QColor(Qt::black);
    }
}

void TstUiKit::typedTextTakesTheFieldsColour()
{
    QFETCH(bool, dark);
    QFETCH(QString, kind);
    QFETCH(QColor, expected);
    // Theme and palette belong to the whole application. The guard restores them on each way out,
    // including the early return of a failed check.
    const QPalette before = QApplication::palette();
    const AppTheme& theme = dark ? darkTheme : lightTheme;
    AppTheme::setCurrent(theme);
    QApplication::setPalette(theme.palette());
    const auto restore = qScopeGuard([&before] {
        AppTheme::setCurrent(lightTheme);
        QApplication::setPalette(before);
    });

    // Created after the theme is set, so the field is built under the theme being tested.
    const auto [field, editor] = sharedField(kind);
    const std::unique_ptr<QWidget> page = pageWith(field);
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    editor->setFocus();
    // Letters made of upright strokes leave pixels fully covered by ink, so the strongest pixel is
    // close to the pure text colour and not a smoothed edge.
    QTest::keyClicks(editor, u"IIIIllll"_s);
    // The cursor is drawn in the text's colour too: only the letters count.
    editor->clearFocus();
    const QImage picture = field->grab().toImage();
    // Limited to the editor, so the frame and the floating label cannot be taken for typed text.
    const QRect area(editor->mapTo(field, QPoint()), editor->size());
    // White is taken as the fill in both themes, so the field's box has to stay white in the dark
    // one too.
    const QColor ink = inkIn(picture, area, Qt::white);
    QVERIFY2(near(ink, expected), qPrintable(ink.name() + u" for "_s + expected.name()));
}

void TstUiKit::hintsAreGrey_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("e-mail field") << u"email"_s;
    QTest::newRow("reason box") << u"reason"_s;
}

void TstUiKit::hintsAreGrey()
{
    QFETCH(QString, kind);
    const auto [field, editor] = sharedField(kind);
    // The e-mail field got its hint from its options. Only the reason box matches this cast, and
    // its hint is set on its frame.
    if (auto* box = qobject_cast<MultilineTextField*>(field))
        box->frame()->setHint(u"Write your detailed answer here..."_s);
    const std::unique_ptr<QWidget> page = pageWith(field);
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    // Focused, the label floats away and the hint shows in the empty box.
    editor->setFocus();
    QTRY_VERIFY(editor->hasFocus());
    const QImage picture = field->grab().toImage();
    const QRect area(editor->mapTo(field, QPoint()), editor->size());
    // The first four pixels are left out because the cursor of an empty editor stands there; being
    // drawn in the text colour, it would beat the grey hint as the strongest ink.
    const QColor ink = inkIn(picture, area.adjusted(4, 0, 0, 0), Qt::white);
    // Grey: lighter than any text colour of the fields, and without a tint.
    QVERIFY2(ink.lightness() > 90 && ink.lightness() < 200, qPrintable(ink.name()));
    // Equal channels, give or take 12, mean no tint. The lightness check alone would also accept a
    // coloured hint.
    QVERIFY2(qAbs(ink.red() - ink.blue()) <= 12 && qAbs(ink.red() - ink.green()) <= 12, qPrintable(ink.name()));
}

void TstUiKit::calendarMarksTheSelectedDay_data()
{
    QTest::addColumn<int>("firstDay");
    QTest::addColumn<QLocale>("windowLocale");
    QTest::addColumn<QDate>("selected");
    // These two locales start the week on different days. Each row pairs the calendar with the
    // opposite one, so a first day taken from the window instead of the setting puts the mark in
    // the wrong cell or changes the value read back.
    const QLocale mondayFirst(QLocale::German, QLocale::Germany);
    const QLocale sundayFirst(QLocale::English, QLocale::UnitedStates);
    QTest::newRow("Sunday first, in a Monday-first window") << int(Qt::Sunday) << mondayFirst << QDate(2026, 12, 17);
    // 1 April 2019 is a Monday, so the month begins in the first column of a Monday-first page,
    // the place where an off-by-one in the leading days shows. The next row does the same for
    // Sunday.
    QTest::newRow("Monday first, in a Sunday-first window") << int(Qt::Monday) << sundayFirst << QDate(2019, 4, 1);
    QTest::newRow("Sunday first, a month that starts on a Sunday")
        << int(Qt::Sunday) << mondayFirst << QDate(2026, 11, 1);
}

void TstUiKit::calendarMarksTheSelectedDay()
{
    QFETCH(int, firstDay);
    QFETCH(QLocale, windowLocale);
    QFETCH(QDate, selected);
    // A colour that nothing else in the calendar should have, so a pixel equal to it can only be
    // the selection.
    const QColor mark(0xE0, 0x10, 0x90);
    QWidget window;
    window.setLocale(windowLocale);
    window.resize(420, 320);
    // Made before it is put into its window, as a dialog's calendar is.
    auto* calendar = new platform::Calendar;
    calendar->setFirstDayOfWeek(Qt::DayOfWeek(firstDay));
    calendar->setSelectedDate(selected);
    QPalette palette = calendar->palette();
    // The calendar fills the selected day with the highlight colour, so changing it in the palette
    // is enough to make the mark recognisable.
    palette.setColor(QPalette::Highlight, mark);
    palette.setColor(QPalette::Base, Qt::white);
    calendar->setPalette(palette);
    // Taking a parent passes the window's locale down to the calendar after its settings were
    // made. The checks below want both: the new locale, and the first day as it was set.
    calendar->setParent(&window);
    calendar->setGeometry(window.rect());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(calendar->locale(), windowLocale);
    QCOMPARE(calendar->firstDayOfWeek(), Qt::DayOfWeek(firstDay));
    QCOMPARE(markedDays(*calendar, mark), QList<QDate> { selected });
    // The keyboard goes on from the selected day.
    calendar->setFocus();
    // Key events sent by a test go to the widget named, not to the focused one, so a focus proxy
    // has to be addressed itself.
    QTest::keyClick(calendar->focusProxy() ? calendar->focusProxy() : calendar, Qt::Key_Right);
    QCOMPARE(calendar->selectedDate(), selected.addDays(1));
    QCOMPARE(markedDays(*calendar, mark), QList<QDate> { selected.addDays(1) });
    // A page on and back: the day is marked where it is, and nowhere while it is not shown.
    calendar->setSelectedDate(selected);
    // Turning the page leaves the selection alone. markedDays() searches around the month shown,
    // so it would notice a mark that stayed in its old cell on the new page.
    calendar->showNextMonth();
    QCOMPARE(markedDays(*calendar, mark), QList<QDate>());
    calendar->showPreviousMonth();
    QCOMPARE(markedDays(*calendar, mark), QList<QDate> { selected });
}

void TstUiKit::checkboxStoresTheTickThenCallsBack_data()
{
    QTest::addColumn<QString>("key");
    QTest::newRow("login") << u"checkbox_login"_s;
    QTest::newRow("code of conduct") << u"checkbox_codeOfConduct"_s;
    QTest::newRow("harassment policy") << u"checkbox_harassmentPolicy"_s;
}

void TstUiKit::checkboxStoresTheTickThenCallsBack()
{
    QFETCH(QString, key);
    // What a tick means (Remember Me on the login page) is for the box's owner, through its
    // provider's change action; the box itself changes no screen's state.
    QList<std::pair<bool, bool>> providerCallbacks; // (value, already stored)
    // The callback needs the provider that is still being constructed with it, so it goes through
    // this pointer. It is set on the line after the construction, before any click can run the
    // callback.
    CheckboxProvider* checkboxesSeen = nullptr;
    // Asks the provider for the value during the callback itself. A true second member proves that
    // the tick was stored before the owner was told.
    CheckboxProvider checkboxes([&](bool v) { providerCallbacks.append({ v, checkboxesSeen->isChecked(key) == v }); });
    checkboxesSeen = &checkboxes;
    QList<bool> boxCallbacks;
    CustomCheckBox box(
        key, u"Remember Me"_s, false, [&boxCallbacks](bool v) { boxCallbacks << v; }, &checkboxes);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // The indicator is a separate widget from the label, so it has to carry the text itself for
    // screen readers.
    QCOMPARE(box.indicator()->accessibleName(), u"Remember Me"_s);

    QTest::mouseClick(box.indicator(), Qt::LeftButton);
    QVERIFY(box.value());
    QVERIFY(checkboxes.isChecked(key));
    QCOMPARE(boxCallbacks, QList<bool> { true });
    QCOMPARE(providerCallbacks, (QList<std::pair<bool, bool>> { { true, true } }));

    // Unticking stores false, without the box's callback.
    QTest::mouseClick(box.indicator(), Qt::LeftButton);
    QVERIFY(!box.value());
    QVERIFY(!checkboxes.isChecked(key));
    QCOMPARE(boxCallbacks, QList<bool> { true });
    // The second pair means: the value reported is false, and false was already stored when the
    // report came. The provider's action thus runs for both changes, unlike the box's own.
    QCOMPARE(providerCallbacks, (QList<std::pair<bool, bool>> { { true, true }, { false, true } }));
}

void TstUiKit::checkboxProviderAndPopupState()
{
    CheckboxProvider checkboxes;
    QSignalSpy changed(&checkboxes, &platform::ChangeNotifier::changed);
    // A key that was never stored reads as unticked, so callers need not register keys beforehand.
    QVERIFY(!checkboxes.isChecked(u"never stored"_s));
    checkboxes.toggleCheckbox(u"checkbox_codeOfConduct"_s, true);
    QCOMPARE(changed.count(), 1);
    QVERIFY(checkboxes.isChecked(u"checkbox_codeOfConduct"_s));
    checkboxes.reset();
    QCOMPARE(changed.count(), 1); // the reset does not notify
    QVERIFY(!checkboxes.isChecked(u"checkbox_codeOfConduct"_s));

    PopupState popup;
    QList<std::pair<bool, std::optional<QString>>> seen;
    // Takes a snapshot at each notification, since reading the state only at the end would miss
    // the steps in between.
    connect(&popup, &platform::ChangeNotifier::changed, this, [&] {
        seen.append({ popup.isVisible(), popup.imageFile() });
    });
    popup.showPopup(u"/tmp/face.jpg"_s);
    popup.hidePopup();
    // showPopup() notifies twice, first with the popup hidden and without a picture and then with
    // the new one, so a listener never goes straight from one picture to another. The third entry
    // comes from hidePopup().
    const QList<std::pair<bool, std::optional<QString>>> expected { { false, std::nullopt },
        { true, u"/tmp/face.jpg"_s }, { false, std::nullopt } };
    QCOMPARE(seen, expected);
}

void TstUiKit::messageDialogKinds_data()
{
    QTest::addColumn<AlertKind>("kind");
    QTest::newRow("success") << AlertKind::Success;
    QTest::newRow("error") << AlertKind::Error;
    QTest::newRow("warning") << AlertKind::Warning;
    QTest::newRow("info") << AlertKind::Info;
    QTest::newRow("none") << AlertKind::None;
}

void TstUiKit::messageDialogKinds()
{
    QFETCH(AlertKind, kind);
    QWidget* context = m_nav->currentRoute()->widget();
    QStringList ran;
    // The dialog is open when show() returns; it does not wait for the answer. The action writes
    // down the routes at the moment it runs, which is how the order of closing and acting is
    // checked at the end.
    CustomDialog::show(
        context, u"Your password has been changed."_s, kind, [&] { ran << m_nav->routeNames().join(u','); },
        u"Password Changed"_s);
    QCOMPARE(m_nav->currentRouteName(), u"customDialog"_s);
    QCOMPARE(labelText(*m_nav, u"alertDialogTitle"_s), u"Password Changed"_s);
    QCOMPARE(labelText(*m_nav, u"alertDialogMessage"_s), u"Your password has been changed."_s);
    auto* header = overlayOf(*m_nav)->findChild<platform::SvgPicture*>(u"alertDialogHeader"_s);
    // A picture is expected for each kind except None, where it must not exist at all.
    QCOMPARE(bool(header), kind != AlertKind::None);
    if (header)
        QVERIFY(header->isValid());
    QVERIFY(!button(*m_nav, u"alertDialogCancel"_s));
    QVERIFY(!overlayOf(*m_nav)->findChild<QPushButton*>(u"alertDialogClose"_s));
    // 200 width units wide, centred.
    QWidget* card = overlayOf(*m_nav)->dialog();
    // The width is cut to whole pixels, not rounded: 200 units are 711.1 and give 711.
    QCOMPARE(card->width(), int(200 * 1280.0 / 360));
    QCOMPARE(card->geometry().center().x(), m_nav->rect().center().x());

    QPushButton* ok = button(*m_nav, u"alertDialogOk"_s);
    QCOMPARE(ok->text(), u"OK"_s);
    QTest::mouseClick(ok, Qt::LeftButton);
    // The dialog had closed when the action ran.
    QCOMPARE(ran, QStringList { u"/home"_s });
}

void TstUiKit::messageDialogBarrier()
{
    QWidget* context = m_nav->currentRoute()->widget();
    int ran = 0;
    CustomDialog::show(
        context, u"m"_s, AlertKind::Error, [&ran] { ++ran; }, u"t"_s);
    // By default this dialog can be left only through its button: neither the barrier nor Escape
    // closes it, and the route on top stays the same.
    tapBarrier(overlayOf(*m_nav));
    QTest::keyClick(overlayOf(*m_nav), Qt::Key_Escape);
    QCOMPARE(m_nav->currentRouteName(), u"customDialog"_s);
    QTest::mouseClick(button(*m_nav, u"alertDialogOk"_s), Qt::LeftButton);
    QCOMPARE(m_nav->routeNames(), QStringList { u"/home"_s });

    // The last argument lets the barrier close the dialog.
    CustomDialog::show(
        context, u"m"_s, AlertKind::Error, [&ran] { ++ran; }, u"t"_s, true);
    tapBarrier(overlayOf(*m_nav));
    QCOMPARE(m_nav->routeNames(), QStringList { u"/home"_s });
    QCOMPARE(ran, 1); // the barrier ran no action
}

void TstUiKit::dialogSlidesInFromTheRight()
{
    // The other dialog tests read a card's place straight after opening it, which works only
    // without the slide; so this test turns the animation on for itself.
    Navigator::setAnimationsEnabled(true);
    QElapsedTimer clock;
    // Started before the dialog opens, so the time measured can only be longer than the animation,
    // not shorter.
    clock.start();
    CustomDialog::show(m_nav->currentRoute()->widget(), u"m"_s, AlertKind::Info, {}, u"t"_s);
    DialogOverlay* overlay = overlayOf(*m_nav);
    QWidget* card = overlay->dialog();
    QTest::qWait(60);
    // On its way: right of its place and still fading in.
    QVERIFY(card->x() > overlay->dialogGeometry().x());
    // The height is final from the start: the card moves sideways only.
    QCOMPARE(card->y(), overlay->dialogGeometry().y());
    QVERIFY(card->graphicsEffect());
    // The effect does the fading and is taken off when the animation ends, so its absence serves
    // as the sign of the end.
    QTRY_VERIFY(!card->graphicsEffect());
    // Only a lower limit is checked, since a busy machine may take longer but must not finish
    // early.
    QVERIFY2(clock.elapsed() >= 290, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(card->geometry(), overlay->dialogGeometry());
    // Off again for the tests that follow.
    Navigator::setAnimationsEnabled(false);
}

void TstUiKit::logoutConfirmed()
{
    // This reference is read again after the logout, so the test relies on the registry resetting
    // its providers in place and not replacing them.
    auto& checkboxes = AppProvider::registry().of<CheckboxProvider>();
    checkboxes.toggleCheckbox(u"checkbox_codeOfConduct"_s, true);
    auto& prefs = platform::PreferenceStore::instance();
    for (const QString& key : { u"login_response"_s, u"auth_token"_s })
        prefs.setString(key, u"{}"_s);
    prefs.setBool(u"is_logged_in"_s, true);
    // The two flags look alike but differ at logout: this one is removed with the login, the one
    // set next has to survive.
    prefs.setBool(u"is_watched"_s, true);
    prefs.setBool(u"is_viewed"_s, true);
    // Adds a second page, so the check that only the login route is left proves that the whole
    // stack was cleared and not just the top.
    m_nav->pushNamed(u"/profile"_s);
    CustomDialog::showLogoutDialog(m_nav->currentRoute()->widget());
    QCOMPARE(m_nav->currentRouteName(), u"logoutDialog"_s);
    QCOMPARE(labelText(*m_nav, u"alertDialogTitle"_s), u"Logout"_s);
    QCOMPARE(labelText(*m_nav, u"alertDialogMessage"_s), u"Are you sure, you want to logout?"_s);
    QVERIFY(!button(*m_nav, u"alertDialogCancel"_s));
    // This dialog is narrower than the message dialogs: 150 units, 533.3 cut to 533 pixels.
    QCOMPARE(overlayOf(*m_nav)->dialog()->width(), int(150 * 1280.0 / 360));

    QTest::mouseClick(button(*m_nav, u"alertDialogOk"_s), Qt::LeftButton);
    // The registry was reset and the login screen is the only route: back leads nowhere.
    QTRY_COMPARE(m_nav->routeNames(), QStringList { u"/login"_s });
    QVERIFY(!checkboxes.isChecked(u"checkbox_codeOfConduct"_s));
    QVERIFY(!m_nav->canPop());
    // The stored login is cleared; what is not a login (onboarding seen) stays.
    for (const QString& key : { u"login_response"_s, u"auth_token"_s, u"is_logged_in"_s, u"is_watched"_s })
        QTRY_VERIFY2(!prefs.contains(key), qPrintable(key));
    // Compared with an optional, so a key that was removed fails here as clearly as one that
    // turned false.
    QCOMPARE(prefs.getBool(u"is_viewed"_s), std::optional<bool>(true));
}

void TstUiKit::logoutCancelled_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("close icon") << u"close"_s;
    QTest::newRow("barrier") << u"barrier"_s;
    QTest::newRow("Escape") << u"escape"_s;
}

void TstUiKit::logoutCancelled()
{
    QFETCH(QString, how);
    auto& checkboxes = AppProvider::registry().of<CheckboxProvider>();
    // The tick serves as a probe: a logout resets the provider, so finding it still set at the end
    // shows that none took place.
    checkboxes.toggleCheckbox(u"checkbox_codeOfConduct"_s, true);
    m_nav->pushNamed(u"/settings"_s);
    CustomDialog::showLogoutDialog(m_nav->currentRoute()->widget());
    DialogOverlay* overlay = overlayOf(*m_nav);
    QVERIFY(overlay);
    if (how == u"close")
        QTest::mouseClick(overlay->findChild<QPushButton*>(u"alertDialogClose"_s), Qt::LeftButton);
    else if (how == u"barrier")
        tapBarrier(overlay);
    else
        QTest::keyClick(overlay, Qt::Key_Escape);
    QCOMPARE(m_nav->routeNames(), (QStringList { u"/home"_s, u"/settings"_s }));
    // A logout finishes through the event loop, so one started by mistake would not show at once.
    // The events get a moment to run and the routes are compared again.
    QTest::qWait(20);
    QCOMPARE(m_nav->routeNames(), (QStringList { u"/home"_s, u"/settings"_s }));
    QVERIFY(checkboxes.isChecked(u"checkbox_codeOfConduct"_s));
}

void TstUiKit::exitDialogCancelOnlyCloses()
{
    CustomDialog::showLogoutExitApp(m_nav->currentRoute()->widget());
    QCOMPARE(m_nav->currentRouteName(), u"exitAppDialog"_s);
    QCOMPARE(labelText(*m_nav, u"alertDialogTitle"_s), u"Exit App"_s);
    QCOMPARE(labelText(*m_nav, u"alertDialogMessage"_s), u"Are you sure, you want to exit app"_s);
    QPushButton* cancel = button(*m_nav, u"alertDialogCancel"_s);
    QPushButton* ok = button(*m_nav, u"alertDialogOk"_s);
    QCOMPARE(cancel->text(), u"Cancel"_s);
    // The label here is "Ok", while the message dialogs have "OK"; the comparison is
    // case-sensitive.
    QCOMPARE(ok->text(), u"Ok"_s);
    QVERIFY(cancel->x() < ok->x());
    // Watches for the application quitting, so that Cancel is shown to do no more than close the
    // dialog.
    QSignalSpy quitting(qApp, &QCoreApplication::aboutToQuit);
    QTest::mouseClick(cancel, Qt::LeftButton);
    QCOMPARE(m_nav->routeNames(), QStringList { u"/home"_s });
    QCOMPARE(quitting.count(), 0);
}

void TstUiKit::unsavedChanges_data()
{
    // Holds either the object name of the button to press, which the test passes on to button(),
    // or one of the words "barrier" and "escape".
    QTest::addColumn<QString>("how");
    QTest::addColumn<std::optional<bool>>("result");
    QTest::newRow("Yes") << u"unsavedYes"_s << std::optional<bool>(true);
    QTest::newRow("Cancel") << u"unsavedCancel"_s << std::optional<bool>(false);
    // Closing without an answer gives no value at all, so callers can tell it from a Cancel, which
    // gives false.
    QTest::newRow("barrier") << u"barrier"_s << std::optional<bool>();
    QTest::newRow("Escape") << u"escape"_s << std::optional<bool>();
}

void TstUiKit::unsavedChanges()
{
    QFETCH(QString, how);
    QFETCH(std::optional<bool>, result);
    // Starts as something other than the expected result, so a coroutine that never wrote it
    // cannot pass: an expected true starts as false, and both an expected false and "no value"
    // start with the opposite or with false.
    std::optional<bool> answer = !result.value_or(true);
    bool done = false;
    // The returned task is dropped, and the coroutine carries on without it. It has run as far as
    // the open dialog when the call returns, so the checks can follow directly.
    awaitUnsaved(m_nav->currentRoute()->widget(), &answer, &done);
    QCOMPARE(m_nav->currentRouteName(), u"unsavedChangesDialog"_s);
    QCOMPARE(labelText(*m_nav, u"alertDialogTitle"_s), u"Unsaved Changes"_s);
    QCOMPARE(
        labelText(*m_nav, u"alertDialogContent"_s), u"You have unsaved changes. Are you sure you want to go back?"_s);
    // Nothing may be reported before the user has answered.
    QVERIFY(!done);
    if (how == u"barrier")
        tapBarrier(overlayOf(*m_nav));
    else if (how == u"escape")
        QTest::keyClick(overlayOf(*m_nav), Qt::Key_Escape);
    else
        QTest::mouseClick(button(*m_nav, how), Qt::LeftButton);
    // The coroutine may resume only in a later turn of the event loop, so the flag is polled
    // before the answer is read.
    QTRY_VERIFY(done);
    QCOMPARE(answer, result);
    QCOMPARE(m_nav->routeNames(), QStringList { u"/home"_s });
}

void TstUiKit::errorSnackbar()
{
    CustomScaffoldWidget::buildErrorSnackbar(m_nav->currentRoute()->widget(), u"WebView not available"_s);
    platform::SnackBar* bar = platform::SnackBar::current(m_nav.get());
    QVERIFY(bar);
    QVERIFY(bar->isVisible());
    QCOMPARE(bar->message(), u"WebView not available"_s);
    QCOMPARE(bar->options().background, AppColors::red.color());
    QCOMPARE(bar->options().durationMs, 4000);
    // The program's one error bar floats at the foot of the window, clear of its edges.
    QVERIFY(bar->options().floating);
    // QRect::bottom() is the last row inside the rectangle, so this asks for at least one free row
    // under the bar.
    QVERIFY(bar->geometry().bottom() < m_nav->height() - 1);
    QVERIFY(bar->geometry().left() > 0 && bar->geometry().right() < m_nav->width() - 1);
    // The upper limit for the gap: the bar has to stay within 100 pixels of the foot, not float
    // somewhere in the middle.
    QVERIFY(bar->geometry().bottom() > m_nav->height() - 100);
    auto* text = bar->findChild<QLabel*>(u"snackBarText"_s);
    QCOMPARE(text->palette().color(QPalette::WindowText), QColor(Qt::white));
    QCOMPARE(QFontInfo(text->font()).family(), u"Poppins"_s);
    // 14 units are 49.8, and the text scale of 0.4 makes that 19.9, drawn as 20 pixels.
    QCOMPARE(text->font().pixelSize(), qRound(14 * 1280.0 / 360 * 0.4));
}

void TstUiKit::errorPopupShowsItsWholeMessage_data()
{
    QTest::addColumn<QSize>("window");
    QTest::newRow("800x620") << QSize(800, 620);
    QTest::newRow("1280x720") << QSize(1280, 720);
    QTest::newRow("1920x1200") << QSize(1920, 1200);
}

void TstUiKit::errorPopupShowsItsWholeMessage()
{
    QFETCH(QSize, window);
    uikit::setWindowSize(window);
    std::unique_ptr<platform::DialogOverlay> popup(
        createApiErrorPopup(u"No Internet Connection"_s, u"Please check your network settings and try again."_s));
    // The popup is not pushed on a navigator here, so the test gives it the window's size and
    // shows it, and the unique_ptr owns it.
    popup->resize(window);
    popup->show();
    QVERIFY(QTest::qWaitForWindowExposed(popup.get()));
    // Every line of the message fits in its label (the last one was cut at the larger sizes).
    auto* message = apiErrorPopupCard(popup.get())->findChild<QLabel*>(u"alertDialogContent"_s);
    // Asks the label how high its text is at the width it really got. Retried because the width,
    // and with it the line breaks, settles only with the layout.
    QTRY_VERIFY2(message->height() >= message->heightForWidth(message->width()),
        qPrintable(u"%1 of %2"_s.arg(message->height()).arg(message->heightForWidth(message->width()))));
    QVERIFY(message->font().pixelSize() >= 11);
    uikit::setWindowSize(kWindow);
}

void TstUiKit::focusRingOnlyFromTheKeyboard()
{
    CustomMainButton::Options options;
    options.label = u"Login"_s;
    options.backgroundColor = AppColors::primaryColor;
    auto* other = new QPushButton(u"elsewhere"_s);
    auto* button = new CustomMainButton(options);
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    column->addWidget(other);
    column->addWidget(button);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    other->setFocus(Qt::TabFocusReason);
    // The pointer is placed before the first picture is taken, so the hover look is in both
    // pictures and any difference must come from the focus.
    QTest::mouseMove(button, QPoint(4, 4));
    const QImage unfocused = button->grab().toImage(); // under the pointer, without the focus
    // A click gives the focus but draws no ring: the mouse user did not ask where the keyboard is.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, 4));
    QVERIFY(button->hasFocus());
    QCOMPARE(button->grab().toImage(), unfocused);
    // A key pressed on it, or Tab, shows the ring.
    QTest::keyClick(button, Qt::Key_Shift);
    // Shift neither presses the button nor moves the focus, so the only thing it can change is the
    // ring.
    QVERIFY(button->grab().toImage() != unfocused);
    // The focus has to leave first, or the next setFocus() would change nothing and its Tab reason
    // would not reach the button.
    other->setFocus(Qt::TabFocusReason);
    button->setFocus(Qt::TabFocusReason);
    QVERIFY(button->grab().toImage() != unfocused);
    QCOMPARE(button->accessibleName(), u"Login"_s);
}

void TstUiKit::snackBarsWaitTheirTurn()
{
    platform::SnackBarOptions first;
    first.message = u"first"_s;
    // Short, so both bars can live out their time within the waits below.
    first.durationMs = 60;
    platform::SnackBarOptions second = first;
    second.message = u"second"_s;
    platform::SnackBar::show(m_nav.get(), first);
    platform::SnackBar::show(m_nav.get(), second);
    // The second bar was asked for while the first is up and must neither replace it nor cover it.
    QCOMPARE(platform::SnackBar::current(m_nav.get())->message(), u"first"_s);
    // There may be a moment with no bar between the two, so the pointer is checked before the
    // message is read.
    QTRY_VERIFY(
        platform::SnackBar::current(m_nav.get()) && platform::SnackBar::current(m_nav.get())->message() == u"second");
    // With the queue empty, no bar may come up again.
    QTRY_VERIFY(!platform::SnackBar::current(m_nav.get()));
}

void TstUiKit::dialogWidthIsCappedByTheOverlay_data()
{
    // The window's width, the width the alert asks for (0: none), and the card's width.
    QTest::addColumn<int>("window");
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("card");
    // Zero leaves the option unset in the test, so the alert falls back to its own default width.
    QTest::newRow("none asked: the default") << 1280 << 0 << 400;
    QTest::newRow("asked, under the cap") << 1280 << 711 << 711;
    QTest::newRow("asked past the readable cap") << 1920 << 1067 << platform::kReadableDialogWidth;
    // Eight pixels stay free on each side: 380 - 16 = 364 here, and 484 in the next row, although
    // 711 is asked for there.
    QTest::newRow("a window narrower: its room less the margins") << 380 << 0 << 380 - 2 * 8;
    QTest::newRow("asked past a narrow window") << 500 << 711 << 500 - 2 * 8;
}

void TstUiKit::dialogWidthIsCappedByTheOverlay()
{
    QFETCH(int, window);
    QFETCH(int, asked);
    QFETCH(int, card);
    // Only the navigator is resized; the media size stays at 1280x720. The cap therefore has to
    // come from the overlay the dialog stands in.
    m_nav->resize(window, kWindow.height());
    platform::AlertDialogOptions options;
    options.name = u"widthAlert"_s;
    options.message = u"A message long enough to wrap over more than one line of the card."_s;
    if (asked > 0)
        options.width = asked;
    // The task is kept so that the end can be checked too: it must become ready once the dialog is
    // dismissed, even though no button was pressed.
    QCoro::Task<platform::AlertResult> shown = platform::AnimatedAlertDialog::show(m_nav.get(), options);
    checkPlacedDialog(*m_nav, card);
    // The helper's failed check has not stopped this function. Waiting on would only add a second,
    // misleading failure.
    if (QTest::currentTestFailed())
        return;
    QTRY_VERIFY(shown.isReady());
}

void TstUiKit::alertWrapsAtItsWidest_data()
{
    // The window's width, whether the alert asks for its widest width, its text, and its width then.
    QTest::addColumn<int>("window");
    QTest::addColumn<bool>("widest");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("card");
    // Ten sentences, so the text does not fit on one line at any of the widths used.
    const QString longText = u"A message long enough to fill more than one line of the card, "_s.repeated(10);
    QTest::newRow("a long text wraps at the widest") << 1600 << false << longText << 560;
    // A short text would do with a narrow card, but the alert asks for its widest, so the width
    // must be 560 all the same.
    QTest::newRow("a wide alert with a short text") << 1600 << true << u"Saved."_s << 560;
    QTest::newRow("a window narrower: its room less the margins") << 420 << false << longText << 420 - 2 * 8;
}

void TstUiKit::alertWrapsAtItsWidest()
{
    QFETCH(int, window);
    QFETCH(bool, widest);
    QFETCH(QString, text);
    QFETCH(int, card);
    m_nav->resize(window, kWindow.height());
    platform::AlertContent content;
    content.title = u"Notice"_s;
    content.content = text;
    // Large text, as a large window draws it: a line of it as long as a label likes is wider than
    // the alert's widest.
    content.contentStyle.fontSize = 16;
    // Keeps the size at 16 real pixels; the 0.4 scale would shrink it and shorten the lines.
    content.contentStyle.applyTextScale = false;
    content.widest = widest;
    platform::AlertAction ok;
    ok.label = u"OK"_s;
    content.actions = { ok };
    QCoro::Task<QVariant> shown = platform::AlertDialog::show(m_nav.get(), content);
    checkPlacedDialog(*m_nav, card);
    if (QTest::currentTestFailed())
        return;
    // Dismissing the alert has to complete its task as well, or code awaiting it would hang.
    QTRY_VERIFY(shown.isReady());
}

void TstUiKit::floatingSnackBar_data()
{
    // The window's width, the bar's width option, and where the bar then stands.
    QTest::addColumn<int>("window");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("barWidth");
    // Centred: (1280 - 400) / 2 = 440.
    QTest::newRow("400 wide, centred") << 1280 << 400 << 440 << 400;
    QTest::newRow("no width: the window less its margins") << 1280 << 0 << 15 << 1250;
    // The margins of 15 win over the width: 420 - 30 leaves 390, less than the 400 asked for. With
    // no width given, as in the row above, the bar takes all of that room.
    QTest::newRow("a window narrower than the width") << 420 << 400 << 15 << 390;
}

void TstUiKit::floatingSnackBar()
{
    QFETCH(int, window);
    QFETCH(int, width);
    QFETCH(int, left);
    QFETCH(int, barWidth);
    m_nav->resize(window, kWindow.height());
    platform::SnackBarOptions options;
    options.message = u"Review is pending."_s;
    options.floating = true;
    options.width = width;
    platform::SnackBar::show(m_nav.get(), options);
    platform::SnackBar* bar = platform::SnackBar::current(m_nav.get());
    QVERIFY(bar && bar->isVisible());
    // Read straight after show(): the bar has its final place from the start.
    QCOMPARE(bar->x(), left);
    QCOMPARE(bar->width(), barWidth);
    // Clear of the foot of the window, and its corners show what lies under it.
    QCOMPARE(bar->geometry().bottom(), m_nav->height() - 1 - 10);
    const QImage shot = bar->grab().toImage();
    // A corner pixel that differs from the bar's colour shows that the corners are cut away; the
    // centre pixel shows that the bar itself is filled.
    QVERIFY(shot.pixelColor(0, 0) != options.background);
    QCOMPARE(shot.pixelColor(bar->width() / 2, bar->height() / 2), options.background);
    // It follows the window.
    m_nav->resize(window + 200, kWindow.height());
    // Compares centres, which holds for all rows: a bar of fixed width moves and one bound to the
    // margins grows. For 1280 the window becomes 1480, and a 400 wide bar at 540 has its centre at
    // 740.
    QCOMPARE(bar->x() + bar->width() / 2, (window + 200) / 2);
    bar->close();
}

void TstUiKit::backControls()
{
    m_nav->pushNamed(u"/events"_s);
    auto* pop = new CustomBackPop(m_nav->currentRoute()->widget());
    pop->show();
    // The circle covers 10 to 54 in both directions, so the click at (32, 32) below hits its
    // centre.
    QCOMPARE(pop->circleRect(), QRect(10, 10, 45, 45));
    QTest::mouseClick(pop, Qt::LeftButton, {}, QPoint(2, 2)); // outside the circle
    QCOMPARE(m_nav->currentRouteName(), u"/events"_s);
    QTest::mouseClick(pop, Qt::LeftButton, {}, QPoint(32, 32));
    QCOMPARE(m_nav->currentRouteName(), u"/home"_s);

    // The app bar closes its route, or runs its own back action when it has one.
    m_nav->pushNamed(u"/attendance"_s);
    auto* bar = new GlobalAppBar(u"Attendance"_s, {}, {}, m_nav->currentRoute()->widget());
    bar->show();
    QCOMPARE(bar->height(), GlobalAppBar::kToolbarHeight); // 50 height units are less than 56 pixels here
    QTest::mouseClick(bar->backButton(), Qt::LeftButton);
    QCOMPARE(m_nav->currentRouteName(), u"/home"_s);
    int backs = 0;
    m_nav->pushNamed(u"/form"_s);
    // With an action of its own the bar does nothing else: the action is counted and the route
    // stays, so the owner has to leave the page itself.
    auto* own = new GlobalAppBar(
        u"Leave Request"_s, {}, [&backs] { ++backs; }, m_nav->currentRoute()->widget());
    own->show();
    QTest::mouseClick(own->backButton(), Qt::LeftButton);
    QCOMPARE(backs, 1);
    QCOMPARE(m_nav->currentRouteName(), u"/form"_s);
}

void TstUiKit::backRequestAsksTheFormFirst_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("leave"); // the answer to "Unsaved Changes"
    // The shared list of key and mouse inputs is joined by the two on-screen controls, so that
    // each way back is put through the same question.
    const QStringList hows = backInputs() << u"back button"_s << u"app bar"_s;
    for (const QString& how : hows) {
        QTest::addRow("%s, Yes", qPrintable(how)) << how << true;
        QTest::addRow("%s, Cancel", qPrintable(how)) << how << false;
    }
}

void TstUiKit::backRequestAsksTheFormFirst()
{
    QFETCH(QString, how);
    QFETCH(bool, leave);
    // The app frame's back keys over the navigator, and a form with typed input on top of it.
    new platform::BackKeys(m_nav.get());
    // The route's builder fills these three, so they may be used only after the route has been
    // pushed and its page made.
    QLineEdit* field = nullptr;
    CustomBackPop* pop = nullptr;
    GlobalAppBar* bar = nullptr;
    auto form = std::make_unique<platform::Route>(
        [&field, &pop, &bar] {
            auto* page = new QWidget;
            auto* column = new QVBoxLayout(page);
            bar = new GlobalAppBar(u"Leave Request"_s, {}, {});
            field = new QLineEdit(u"two days off"_s);
            column->addWidget(bar);
            column->addWidget(field);
            column->addStretch(1);
            pop = new CustomBackPop(page);
            pop->move(0, 200);
            return page;
        },
        platform::Route::Kind::Page, platform::RouteSettings { u"/form"_s, {} });
    // Taken before the move, since the unique_ptr is empty afterwards and the navigator holds the
    // route.
    platform::Route* route = form.get();
    m_nav->push(std::move(form));
    // Tracks the page without owning it: if the page is destroyed, the pointer turns null instead
    // of dangling.
    QPointer<QWidget> page = route->widget();
    // Can be set only now, because it needs the finished page. The lambda hands its copy to a free
    // coroutine that takes it by value, so the open question does not depend on the lambda's own
    // captures staying alive.
    route->setWillPop([page] { return leaveOnlyIfConfirmed(page); });
    field->setFocus();

    // The on-screen controls are clicked directly. Other inputs go to the focused field, as they
    // would while typing, except the mouse button, which is sent to the page.
    if (how == u"back button"_s)
        QTest::mouseClick(pop, Qt::LeftButton, {}, QPoint(32, 32));
    else if (how == u"app bar"_s)
        QTest::mouseClick(bar->backButton(), Qt::LeftButton);
    else
        QVERIFY(sendBackInput(how == u"mouse back button"_s ? page.data() : field, how));
    // The page is asked first, and its question waits for the student.
    QTRY_COMPARE(m_nav->currentRouteName(), u"unsavedChangesDialog"_s);
    // The form has to be still in place under its question, so nothing was closed ahead of the
    // answer.
    QCOMPARE(m_nav->routeNames(), (QStringList { u"/home"_s, u"/form"_s, u"unsavedChangesDialog"_s }));
    QTest::mouseClick(button(*m_nav, leave ? u"unsavedYes"_s : u"unsavedCancel"_s), Qt::LeftButton);
    // Yes takes away both the question and the form; Cancel takes away the question alone.
    QTRY_COMPARE(m_nav->currentRouteName(), leave ? u"/home"_s : u"/form"_s);
    if (!leave)
        QCOMPARE(field->text(), u"two days off"_s);
}

// Rows of fixed-size boxes: where each lands for a width, and the height the layout asks for.
void TstUiKit::flowLayoutWraps_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QList<int>>("widths"); // the items' widths; every item is 20 high
    QTest::addColumn<int>("alignment");
    QTest::addColumn<QList<QPoint>>("placed");
    QTest::addColumn<int>("height");
    const int left = int(Qt::AlignLeft);
    // spacing 10, run spacing 5
    QTest::newRow("one row") << 200 << QList { 50, 50 } << left << QList { QPoint(0, 0), QPoint(60, 0) } << 20;
    // 50 + 10 + 50 = 110: the spacing counts between items but not after the last, so this width
    // is just enough. One pixel less, in the next row, sends the second item to y = 20 + 5 = 25.
    QTest::newRow("exactly fits") << 110 << QList { 50, 50 } << left << QList { QPoint(0, 0), QPoint(60, 0) } << 20;
    QTest::newRow("one pixel short wraps")
        << 109 << QList { 50, 50 } << left << QList { QPoint(0, 0), QPoint(0, 25) } << 45;
    // The first 60 stands alone, since 60 + 10 + 60 is more than 100. The second shares its row
    // with the 30, which fits exactly, so the height is 20 + 5 + 20 = 45.
    QTest::newRow("three rows") << 100 << QList { 60, 60, 30 } << left
                                << QList { QPoint(0, 0), QPoint(0, 25), QPoint(70, 25) } << 45;
    // An item wider than the area gets a row to itself, narrowed to 80, and the next item starts
    // below it.
    QTest::newRow("wider than the area is cut to it")
        << 80 << QList { 200, 30 } << left << QList { QPoint(0, 0), QPoint(0, 25) } << 45;
    // The row is 110 wide, so 90 is left over and half of it, 45, goes in front.
    QTest::newRow("centred rows") << 200 << QList { 50, 50 } << int(Qt::AlignHCenter)
                                  << QList { QPoint(45, 0), QPoint(105, 0) } << 20;
    QTest::newRow("right-aligned") << 200 << QList { 50 } << int(Qt::AlignRight) << QList { QPoint(150, 0) } << 20;
    // Without items the height is 0; no spacing is added for a row that does not exist.
    QTest::newRow("nothing") << 200 << QList<int> {} << left << QList<QPoint> {} << 0;
}

void TstUiKit::flowLayoutWraps()
{
    QFETCH(int, width);
    QFETCH(QList<int>, widths);
    QFETCH(int, alignment);
    QFETCH(QList<QPoint>, placed);
    QFETCH(int, height);

    QWidget host;
    auto* flow = new platform::FlowLayout(&host, 10, 5);
    flow->setAlignment(Qt::Alignment(alignment));
    QList<QWidget*> boxes;
    // Boxes that would like their width but may be narrowed, as a chip with a long text.
    struct Box final : QWidget {
        QSize hint;
        QSize sizeHint() const override { return hint; }
    };
    for (int w : widths) {
        auto* box = new Box;
        box->hint = QSize(w, 20);
        // No minimum width, so the layout is free to make the box narrower than its hint; the row
        // with 200 in 80 pixels needs that.
        box->setMinimumWidth(0);
        flow->addWidget(box);
        boxes.append(box);
    }
    // A hidden item takes no place.
    auto* hidden = new QWidget;
    hidden->setFixedSize(40, 20);
    flow->addWidget(hidden);
    // If it did count, the row named "nothing" would come out 20 high instead of 0.
    hidden->hide();

    // Asked before anything is placed: the height must come from the width alone, as a parent
    // layout needs it.
    QCOMPARE(flow->heightForWidth(width), height);
    // The host is never shown, so no layout pass would come by itself; the geometry is given
    // directly.
    flow->setGeometry(QRect(0, 0, width, height));
    for (qsizetype i = 0; i < boxes.size(); ++i) {
        QCOMPARE(boxes.at(i)->pos(), placed.at(i));
        QVERIFY(boxes.at(i)->width() <= width);
    }
    flow->clear();
    QCOMPARE(flow->count(), 0);
    // clear() deletes the widgets along with their layout items, and at once. The pointers in the
    // list above must not be used after it.
    QVERIFY(host.findChildren<QWidget*>().isEmpty());
}

void TstUiKit::replaceComasTable_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("escaped");
    QTest::newRow("empty") << u""_s << u""_s;
    QTest::newRow("plain") << u"Need leave for two days"_s << u"Need leave for two days"_s;
    // In source form "\\," is a single backslash and a comma: one backslash is put before each
    // comma and each apostrophe, and the character itself stays.
    QTest::newRow("comma") << u"a,b"_s << u"a\\,b"_s;
    QTest::newRow("apostrophe") << u"it's"_s << u"it\\'s"_s;
    QTest::newRow("both, repeated") << u"I'm ill, can't come,,"_s << u"I\\'m ill\\, can\\'t come\\,\\,"_s;
    // Quotes, semicolons and backslashes pass through unchanged, so a backslash already in the
    // text gets no second one.
    QTest::newRow("other punctuation kept") << u"\"q\"; x\\y"_s << u"\"q\"; x\\y"_s;
}

void TstUiKit::replaceComasTable()
{
    QFETCH(QString, text);
    QFETCH(QString, escaped);
    QCOMPARE(replaceComas(text), escaped);
}

void TstUiKit::parseDate_data()
{
    QTest::addColumn<std::optional<QString>>("text");
    QTest::addColumn<QDateTime>("date"); // invalid: the current time
    // A default-made QDateTime is invalid, and that is the point despite the name: it marks the
    // rows where the parser falls back to the current time.
    const QDateTime now;
    QTest::newRow("none") << std::optional<QString>() << now;
    QTest::newRow("empty") << std::optional<QString>(u""_s) << now;
    // A form that is not understood gives the current time; the parser does not guess which number
    // is the day.
    QTest::newRow("day first with slashes") << std::optional<QString>(u"05/03/2024"_s) << now;
    // 30 February is refused and not carried over to 1 March.
    QTest::newRow("not a day") << std::optional<QString>(u"2024-02-30"_s) << now;
    QTest::newRow("words") << std::optional<QString>(u"yesterday"_s) << now;
    QTest::newRow("date: midnight") << std::optional<QString>(u"2024-03-05"_s)
                                    << QDateTime(QDate(2024, 3, 5), QTime(0, 0));
    QTest::newRow("basic form") << std::optional<QString>(u"20240305"_s) << QDateTime(QDate(2024, 3, 5), QTime(0, 0));
    QTest::newRow("date and time") << std::optional<QString>(u"2024-03-05 14:07:09"_s)
                                   << QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9));
    // The fraction is a part of a second, so .25 means 250 milliseconds.
    QTest::newRow("fraction") << std::optional<QString>(u"2024-03-05T14:07:09.25"_s)
                              << QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9, 250));
    // The zone of the text is kept: the result is expected in UTC, and in the next row at an
    // offset of 19800 seconds, not converted to local time.
    QTest::newRow("UTC") << std::optional<QString>(u"2024-03-05T14:07:09Z"_s)
                         << QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9), QTimeZone::utc());
    QTest::newRow("offset") << std::optional<QString>(u"2024-03-05T14:07+05:30"_s)
                            << QDateTime(QDate(2024, 3, 5), QTime(14, 7), QTimeZone(5 * 3600 + 30 * 60));
}

void TstUiKit::parseDate()
{
    QFETCH(std::optional<QString>, text);
    QFETCH(QDateTime, date);
    // Taken before the call. A fallback result must lie between this moment and the one read after
    // it, which checks "now" without needing an exact time.
    const QDateTime before = QDateTime::currentDateTime();
    const QDateTime parsed = CustomTextFieldHelper::parseDate(text);
    if (date.isValid()) {
        QCOMPARE(parsed, date);
        // Equality of QDateTime compares moments only, so 14:07 at +05:30 equals 08:37 UTC. The
        // offset is compared separately to catch a result moved to another zone.
        QCOMPARE(parsed.offsetFromUtc(), date.offsetFromUtc());
    } else {
        QVERIFY(parsed >= before && parsed <= QDateTime::currentDateTime());
    }
    // The day is written without a leading zero. The check does not depend on the row and simply
    // runs with each.
    QCOMPARE(CustomTextFieldHelper::formatDate(QDate(2024, 3, 5)), u"5 Mar, 2024"_s);
}

// Supplies main() with a QApplication, which widgets need. The moc file is included because the
// class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TstUiKit)
#include "tst_ui_kit.moc"
