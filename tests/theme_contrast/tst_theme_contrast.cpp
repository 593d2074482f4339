/*
 * Checks in both themes that text can be read against what is painted behind it, judged from the
 * pixels of the window and not from the theme's colour values. Each data row sets the theme, opens
 * one page and collects named rectangles, each with the widget whose coordinates it uses. One loop
 * at the end then pictures that widget's window, turns the rectangle into device pixels and
 * requires a ratio of 4.5 to 1. The theme is global to the application, so it is set before a page
 * is built and put back to light after each row.
 */
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QRegularExpression>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QJsonArray>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

#include <functional>

#include "app/constants/app_colors.h"
#include "app/constants/app_theme.h"
#include "platform/widgets/calendar.h"
#include "platform/widgets/date_picker_dialog.h"
#include "presentation/screens/career/dashboard_view.h"
#include "presentation/screens/dashboard/pages/answer_review/widgets/dropdown_section.h"
#include "presentation/screens/dashboard/pages/fees/fee_list.h"
#include "presentation/screens/dashboard/pages/vle/device_status_handler_page.h"
#include "presentation/screens/dashboard/pages/fees/fee_page.h"
#include "presentation/screens/dashboard/pages/fees/fee_tab_bar_view_content.h"
#include "presentation/screens/dashboard/pages/home/widgets/home_card.h"
#include "platform/widgets/tile_grid.h"
#include "presentation/screens/dashboard/pages/video_gallery/video_categories_screen.h"
#include "presentation/screens/dashboard/pages/requests/widgets/form_dropdown.h"
#include "../answer_review/review_support.h"
#include "../home/home_support.h"
#include "screen_capture.h"

using namespace Qt::StringLiterals;
using namespace review;

namespace {

// Relative luminance as WCAG defines it, from 0 for black to 1 for white; the three weights add up
// to 1, and green counts most.
double luminance(const QColor& c)
{
    // Undoes the sRGB curve, so that the weights apply to linear light: a channel of 0.5 becomes
    // about 0.214. Very dark values lie on the curve's straight part and are only divided.
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// The order of the two colours does not matter, since the lighter one always goes on top. The
// result runs from 1 (equal luminance) to 21 (white and black: 1.05 / 0.05), and the 0.05 keeps
// black from dividing by zero.
double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

// How a person reads a text in `area`: its background is the colour most of the area has, its
// ink the pixel that stands out most from it. The ratio of the two, with a description.
struct Reading {
    double ratio = 1;
    QString text;
};

// Counts the colours in the area, takes the most frequent as background, then looks for the colour
// with the highest contrast to it. An area of one colour, or one wholly outside the picture, keeps
// the ratio 1 and so fails the test's limit.
Reading read(const QImage& image, const QRect& area)
{
    // The alpha byte is forced to opaque, so that pixels differing only in it count as one colour.
    QHash<QRgb, int> counts;
    // Clipping keeps pixel() within the picture; an empty box has its bottom above its top, so the
    // loops do not run.
    const QRect box = area.intersected(image.rect());
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            ++counts[image.pixel(x, y) | 0xFF000000];
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    Reading best;
    QColor ink(background);
    // The extreme colour and not an average is the ink, because the smoothed edges of letters are
    // blends with the background and would understate the contrast.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const double ratio = contrast(QColor(it.key()), QColor(background));
        if (ratio > best.ratio) {
            best.ratio = ratio;
            ink = QColor(it.key());
        }
    }
    best.text = u"%1 on %2 (%3:1)"_s.arg(ink.name(), QColor(background).name()).arg(best.ratio, 0, 'f', 2);
    return best;
}

// A rectangle of `widget`, in the coordinates of the picture of its window.
QRect inWindow(const QWidget* widget, const QRect& rect)
{
    // Widget coordinates are logical, the picture's are device pixels. At a ratio of 1.5, a
    // rectangle at 10,20 of 100x30 becomes one at 15,30 of 150x45.
    const qreal dpr = widget->devicePixelRatioF();
    const QPoint topLeft = widget->mapTo(widget->window(), rect.topLeft());
    return QRectF(QPointF(topLeft) * dpr, QSizeF(rect.size()) * dpr).toRect();
}

void applyTheme(bool dark)
{
    // The current theme is set first because styleSheet() is static and is not told which theme to
    // use.
    const AppTheme& theme = dark ? darkTheme : lightTheme;
    AppTheme::setCurrent(theme);
    QApplication::setPalette(theme.palette());
    qApp->setStyleSheet(AppTheme::styleSheet());
}

// The areas of one control to read, each with its name; filled once the page is on screen.
using Areas = QList<std::pair<QString, std::pair<const QWidget*, QRect>>>;

// Finds the weekday heading above a day by comparing left edges, so it does not depend on which
// weekday the calendar's rows start with.
QRect headerCell(const platform::Calendar* calendar, QDate day)
{
    // This is the object name Qt gives the table inside a QCalendarWidget; the weekday names are
    // in row 0 of its model.
    auto* view = calendar->findChild<QAbstractItemView*>(u"qt_calendar_calendarview"_s);
    const QRect cell = calendar->cellRect(day);
    for (int column = 0; column < 7; ++column) {
        const QRect header = view->visualRect(view->model()->index(0, column));
        const QRect mapped(view->viewport()->mapTo(calendar, header.topLeft()), header.size());
        if (mapped.left() == cell.left())
            return mapped;
    }
    // No column lines up with the day: the empty rectangle makes the test fail under the heading's
    // name.
    return {};
}

// Weekend days and their headings are listed apart from the weekday because a calendar can format
// them in colours of their own. The dates must fall on the weekdays their parameters name.
Areas calendarAreas(const platform::Calendar* calendar, QDate weekday, QDate saturday, QDate sunday)
{
    return {
        { u"a weekday"_s, { calendar, calendar->cellRect(weekday) } },
        { u"a Saturday"_s, { calendar, calendar->cellRect(saturday) } },
        { u"a Sunday"_s, { calendar, calendar->cellRect(sunday) } },
        { u"the Saturday heading"_s, { calendar, headerCell(calendar, saturday) } },
        { u"the Sunday heading"_s, { calendar, headerCell(calendar, sunday) } },
    };
}

// The open list of `box`: its current entry and another one.
Areas openListAreas(QComboBox* box)
{
    // The popup stays open on return, since its pixels are read later; cleanup() closes it.
    box->showPopup();
    QAbstractItemView* view = box->view();
    if (!QTest::qWaitForWindowExposed(view->window()))
        return {};
    // The first entry, or the second when the first is the chosen one; the box therefore needs at
    // least two entries.
    const int other = box->currentIndex() == 0 ? 1 : 0;
    const auto itemRect = [view](int row) {
        // visualRect() answers in the viewport's coordinates, while the area is given relative to
        // the view, which may have a frame around its viewport.
        const QRect r = view->visualRect(view->model()->index(row, 0));
        return QRect(view->viewport()->mapTo(view, r.topLeft()), r.size());
    };
    return { { u"the open list's chosen entry"_s, { view, itemRect(box->currentIndex()) } },
        { u"the open list's other entry"_s, { view, itemRect(other) } } };
}

}

class TstThemeContrast final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void textIsReadable_data();
    void textIsReadable();

private:
    // One server for all rows; a row that needs certain data scripts the answer before it opens
    // its page.
    BackendStub m_stub;
    Window m_window;
};

void TstThemeContrast::initTestCase()
{
    // Without animations a page stands in its final place and colours at once, so no picture
    // catches a half-finished transition.
    platform::Navigator::setAnimationsEnabled(false);
    // Settings stored by an earlier run would otherwise carry over into this one.
    QDir(QFileInfo(platform::PreferenceStore::filePath()).absolutePath()).removeRecursively();
    QVERIFY(m_stub.listenLocal() != 0);
    m_stub.setFixtureDirectory(qEnvironmentVariable("VELMORA_FIXTURES"));
    // Has to follow listenLocal(), because the address of the server is only settled once it
    // listens.
    qputenv("VELMORA_BASE_URL", m_stub.apiBase().toUtf8());
}

// Qt Test runs this after each row, a failed one included, so an open list or a dark theme never
// reaches the next row.
void TstThemeContrast::cleanup()
{
    // Popups can be stacked, so the active one is asked for again after each close, until none is
    // left.
    for (QWidget* popup = QApplication::activePopupWidget(); popup; popup = QApplication::activePopupWidget())
        popup->close();
    m_window.close();
    applyTheme(false);
}

// Two themes times eight controls give sixteen rows. The test compares the control names literally
// and treats a name it does not know as the career calendar, so a new name needs a branch of its
// own there.
void TstThemeContrast::textIsReadable_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("control");
    for (const bool dark : { false, true }) {
        const char* theme = dark ? "dark" : "light";
        for (const char* control :
            { "answer review: course and teacher", "answer review: open course list", "request form: open list",
                "date picker", "career calendar", "fees", "device status", "home: video gallery" })
            QTest::addRow("%s theme, %s", theme, control) << dark << QString::fromLatin1(control);
    }
}

void TstThemeContrast::textIsReadable()
{
    QFETCH(bool, dark);
    QFETCH(QString, control);
    applyTheme(dark);
    signIn();
    freshProviders();

    Areas areas;
    if (control.startsWith(u"answer review"_s)) {
        m_window.openPage([] { return new AnswerReviewPage(); }, QSize(1000, 700));
        auto* form = m_window.top<AnswerReviewPage>();
        QVERIFY(form);
        DropdownSection* lists = form->dropdowns();
        // The courses appear some time after the page opens; the second one, chosen below, can
        // only be taken once both are there.
        QTRY_COMPARE(lists->courseList()->count(), 2);
        // The choices' own teachers stand for the course's: a course and a teacher chosen.
        formProvider().setCourse(formProvider().options()->courses().at(1));
        formProvider().setTeacher(formProvider().options()->teachers().at(0));
        // Shows that the choice made in the provider has reached the box, so that the text read is
        // a chosen teacher and not a placeholder.
        QCOMPARE(lists->teacherList()->currentIndex(), 0);
        if (control.endsWith(u"open course list"_s)) {
            areas = openListAreas(lists->courseList());
        } else {
            areas = { { u"the chosen course"_s, { lists->courseList(), lists->courseList()->rect() } },
                { u"the chosen teacher"_s, { lists->teacherList(), lists->teacherList()->rect() } } };
        }
    } else if (control == u"request form: open list"_s) {
        m_window.openPage(
            [] {
                auto* page = new QWidget;
                auto* column = new QVBoxLayout(page);
                // Two entries, so that the open list has both a chosen one and another to read.
                column->addWidget(buildDropdown(true, { { u"1"_s, u"Casual Leave"_s }, { u"2"_s, u"Sick Leave"_s } },
                    {}, u"Leave Type"_s, u"Sick Leave"_s));
                column->addStretch(1);
                return page;
            },
            QSize(600, 400));
        auto* dropdown = m_window.window->findChild<FormDropdown*>();
        QVERIFY(dropdown);
        QVERIFY(QTest::qWaitForWindowExposed(m_window.window.get()));
        areas = { { u"the chosen entry"_s, { dropdown->comboBox(), dropdown->comboBox()->rect() } } };
        // The closed box and the open list are in different windows; each area keeps its own
        // widget, so each is read from the right picture.
        areas += openListAreas(dropdown->comboBox());
    } else if (control == u"date picker"_s) {
        platform::DatePickerOptions options;
        options.initialDate = QDate(2026, 12, 17);
        m_window.openPage([options] { return new platform::DatePickerDialog(options); }, QSize(420, 480));
        auto* picker = m_window.window->findChild<platform::DatePickerDialog*>();
        QVERIFY(picker);
        auto* calendar = qobject_cast<platform::Calendar*>(picker->calendar());
        QVERIFY(calendar);
        QVERIFY(QTest::qWaitForWindowExposed(m_window.window.get()));
        // A Wednesday, a Saturday and a Sunday in the month of the initial date. None of them is
        // the 17th itself, so a highlight on the initial date does not enter the readings.
        areas = calendarAreas(calendar, QDate(2026, 12, 9), QDate(2026, 12, 12), QDate(2026, 12, 13));
    } else if (control == u"device status"_s) {
        // On the theme's own background: the title and the text while the device is checked.
        m_window.openPage([] { return new DeviceStatusHandlerPage(); }, QSize(1000, 700));
        auto* page = m_window.top<DeviceStatusHandlerPage>();
        QVERIFY(page);
        QVERIFY(QTest::qWaitForWindowExposed(m_window.window.get()));
        auto* title = page->findChild<QLabel*>(u"deviceStatusTitle"_s);
        auto* text = page->findChild<QLabel*>(u"deviceStatusText"_s);
        QVERIFY(title && text);
        // A label without text has no ink and would read as 1 to 1.
        QTRY_VERIFY(!title->text().isEmpty());
        areas = { { u"the title"_s, { title, title->rect() } }, { u"the text"_s, { text, text->rect() } } };
    } else if (control == u"home: video gallery"_s) {
        // The gallery inside its home card, which stays white in both themes: the tiles' names, and
        // beside and under the tiles the card's white, not the window's colour.
        m_stub.script(u"std_dashboard_api.php"_s, u"std_dash_board_api"_s,
            StubAnswer::json(home::dashboardRecord(QJsonObject { { u"vle_video"_s,
                QJsonArray { QJsonObject { { u"codee"_s, 11 }, { u"cate_name"_s, u"Orientation Week"_s } } } } })));
        m_window.openPage(
            [] {
                return new HomeCard(u"Video Gallery"_s, AppColors::green, platform::MaterialIcons::videoLibrary,
                    new VideoCategoriesScreen);
            },
            QSize(600, 500));
        auto* screen = m_window.window->findChild<VideoCategoriesScreen*>();
        QVERIFY(screen);
        QTRY_VERIFY(!screen->isLoading());
        QVERIFY(QTest::qWaitForWindowExposed(m_window.window.get()));
        QWidget* grid = screen->grid();
        // The scripted answer holds a single category, so one tile shows that it has arrived and
        // been laid out.
        QTRY_COMPARE(screen->grid()->tiles().size(), 1);
        const QWidget* tile = screen->grid()->tiles().constFirst();
        areas = { { u"the tile"_s, { tile, tile->rect() } } };
        QWidget* column = grid->parentWidget();
        QTRY_VERIFY(!screen::windowImage(*column).isNull());
        const QImage picture = screen::windowImage(*column);
        // A strip 30 high that starts 8 below the tiles and stays 4 clear of either side: in a
        // column 500 wide it spans 492. The grid's geometry is already in the column's
        // coordinates.
        const QRect below = inWindow(column, QRect(4, grid->geometry().bottom() + 8, column->width() - 8, 30));
        QVERIFY2(screen::mostly(picture.copy(below), Qt::white, 0.9),
            qPrintable(screen::commonColours(picture.copy(below))));
    } else if (control == u"fees"_s) {
        // A voucher that does not read (its amount a number) brings the red line under the cards.
        const auto voucher = [](const QString& challan, const QJsonValue& amount) {
            // The amount is passed as a JSON value so that one voucher can carry it as text and
            // the other as a number.
            return QJsonObject { { u"challan_no"_s, challan }, { u"voucher_year"_s, u"2025-2026"_s },
                { u"installent"_s, u"1st"_s }, { u"amount"_s, amount }, { u"due_date"_s, u"2025-09-15"_s } };
        };
        m_stub.script(u"vle_testing.php"_s, u"fees"_s,
            StubAnswer::json(QJsonObject { { u"status"_s, 200 },
                { u"fees"_s, QJsonArray { voucher(u"C-1041"_s, u"45000"_s), voucher(u"C-1042"_s, 5000) } } }));
        m_window.openPage([] { return new FeePage(); }, QSize(1000, 700));
        auto* page = m_window.top<FeePage>();
        QVERIFY(page);
        FeeList* paid = page->content()->paidList();
        // The line shows only after the fees have been answered and read, so this also waits for
        // the cards.
        QTRY_VERIFY(paid->leftOutLabel()->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(m_window.window.get()));
        QLabel* leftOut = paid->leftOutLabel();
        areas = { { u"the line of vouchers left out"_s, { leftOut, leftOut->rect() } } };
        // Beside the cards and under the line: the page's cream, in both themes.
        QWidget* scrolled = paid->scrollArea()->widget();
        QTRY_VERIFY(screen::windowImage(*scrolled).isNull() == false);
        const QImage picture = screen::windowImage(*scrolled);
        // A patch at the lower left, from 40 to 10 above the bottom edge: in a content 600 high,
        // from 560 to 590.
        const QRect below = inWindow(scrolled, QRect(4, scrolled->height() - 40, 40, 30));
        QVERIFY2(screen::mostly(picture.copy(below), AppColors::creamColor, 0.9),
            qPrintable(screen::commonColours(picture.copy(below))));
    } else {
        m_window.openPage([] { return new DashboardView({}); }, QSize(1280, 800));
        auto* view = m_window.window->findChild<DashboardView*>();
        QVERIFY(view);
        QVERIFY(QTest::qWaitForWindowExposed(m_window.window.get()));
        platform::Calendar* calendar = view->calendar();
        const QDate first(calendar->yearShown(), calendar->monthShown(), 8);
        // Starting from the 8th keeps all three days inside any month: the Saturday falls on the
        // 7th to the 13th. If the 8th is a Thursday, 6 - 4 = 2 gives Saturday the 10th, with
        // Wednesday the 7th and Sunday the 11th.
        const QDate saturday = first.addDays(Qt::Saturday - first.dayOfWeek());
        areas = calendarAreas(calendar, saturday.addDays(-3), saturday, saturday.addDays(1));
    }
    // An empty list would let the loop below pass without reading anything, for instance when an
    // open list never got onto the screen.
    QVERIFY(!areas.isEmpty());

    // For the record: what the window, and an open list over it, look like.
    const QString shot = u"theme_contrast/%1_%2"_s.arg(
        dark ? u"dark"_s : u"light"_s, control.toLower().replace(QRegularExpression(u"[^a-z]+"_s), u"_"_s));
    // saveScreenshot() refuses a window with a popup over it, so with a list open the whole screen
    // is taken. This picture is only a record, and its saving is not checked.
    if (QApplication::activePopupWidget()) {
        const QString out = qEnvironmentVariable("VELMORA_TEST_OUT");
        QDir(out).mkpath(u"theme_contrast"_s);
        QGuiApplication::primaryScreen()->grabWindow(0).save(out + u'/' + shot + u".png"_s);
    } else {
        // Also fails the row when something covers the window, in which case the areas would not
        // show the page's own text.
        QVERIFY(screen::saveScreenshot(*m_window.window, shot));
    }

    for (const auto& [name, where] : std::as_const(areas)) {
        const auto& [widget, rect] = where;
        QVERIFY2(!rect.isEmpty(), qPrintable(name));
        // Taken anew for each area from the top-level window of its widget, which for list entries
        // is the popup.
        const QImage picture = screen::windowImage(*widget);
        QVERIFY2(!picture.isNull(), qPrintable(name));
        const Reading reading = read(picture, inWindow(widget, rect));
        // What a person reads without effort: the text stands out from its background at least
        // 4.5 to 1 (an invisible entry or a day number in the background's own dark is near 1).
        QVERIFY2(reading.ratio >= 4.5, qPrintable(name + u": "_s + reading.text));
    }
}

// Creates the QApplication that widgets need. The moc output is included below because the class
// with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(TstThemeContrast)
#include "tst_theme_contrast.moc"
