/*
 * Drives the request form grid and the list of submitted requests against a demo backend and saves
 * a picture of each state it reaches. The backend is started once for the run, while the providers
 * are renewed before each data row and the window frame is closed after it. Both tests enter
 * through openGrid, which pushes the grid page on the frame's navigator, and pass what is on
 * screen to shoot, which saves and checks it. Loading is asynchronous, so the tests poll for a
 * state before they shoot it.
 */
#include <QListView>
#include <QPushButton>
#include <QScrollArea>

#include "../widgets_shell/screenshot.h"
#include "app/providers/form_requests/request_form_provider.h"
#include "app/providers/form_requests/view_request_provider.h"
#include "demo_forms_support.h"
#include "platform/widgets/network_image.h"
#include "presentation/screens/dashboard/pages/requests/request_forms_page.h"
#include "presentation/screens/dashboard/pages/requests/view_request_page.h"
#include "presentation/screens/dashboard/pages/requests/widgets/fees_card.h"
#include "presentation/screens/dashboard/pages/requests/widgets/request_details_dialog.h"
#include "presentation/screens/dashboard/pages/requests/widgets/tab_bar_view_content.h"

using namespace Qt::StringLiterals;

namespace {

const QList<QSize> kSizes { QSize(1280, 720), QSize(800, 620) };

QString sizeName(QSize size)
{
    // QSize(800, 620) gives "800x620". The text names the data row and ends each picture's file
    // name, so the two sizes don't overwrite each other's pictures.
    return u"%1x%2"_s.arg(size.width()).arg(size.height());
}

}

// The Inquiry tab's grid and the submitted requests with the demo student's data, in the window's
// two sizes, for a person to look at: $VELMORA_TEST_OUT/request_grid_*.png, request_list_*.png.
class TstRequestGridScreenshot final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void grid_data();
    void grid();
    void requests_data();
    void requests();

private:
    RequestFormsPage* openGrid(QSize size);
    // Saves the screen under test, `shown`, as a picture and checks that it is drawn and readable.
    void shoot(QWidget& shown, const QString& name);

    // Shared by all rows, so answers scripted in one row have to be cleared before the next.
    std::unique_ptr<DemoBackend> m_backend;
    forms::Frame m_frame;
};

void TstRequestGridScreenshot::initTestCase()
{
    m_backend = forms::startSignedInDemo();
    QVERIFY(m_backend);
}

void TstRequestGridScreenshot::init()
{
    forms::freshProviders();
}

void TstRequestGridScreenshot::cleanup()
{
    // Scripts go first, so that a scripted answer left over from this row can't be served to the
    // next one. The waits then let running loads end before the window closes and init renews the
    // providers.
    m_backend->stub().clearScripts();
    QTRY_VERIFY(!AppProvider::registry().of<RequestFormProvider>().isLoading());
    QTRY_VERIFY(!AppProvider::registry().of<ViewRequestProvider>().isLoading());
    m_frame.close();
}

// Opens the window at the given size and returns the page inside it, or null if the route holds
// something else; callers verify the pointer before use. The page belongs to the scroll area and
// goes with it, so the pointer must not be used after the frame is closed.
RequestFormsPage* TstRequestGridScreenshot::openGrid(QSize size)
{
    m_frame.open(size);
    m_frame.nav->push(std::make_unique<platform::Route>([] {
        auto* scroll = new QScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        // Lets the page take the viewport's width; with the horizontal bar off, content that is
        // wider could not be scrolled to.
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setWidget(new RequestFormsPage);
        return scroll;
    }));
    // The route's widget is the scroll area, not the page, so the page has to be unwrapped from
    // it.
    auto* scroll = qobject_cast<QScrollArea*>(m_frame.nav->currentRoute()->widget());
    return scroll ? qobject_cast<RequestFormsPage*>(scroll->widget()) : nullptr;
}

void TstRequestGridScreenshot::shoot(QWidget& shown, const QString& name)
{
    QTest::qWait(50); // let the window paint what changed
    QVERIFY(screen::saveScreenshot(shown, name));
    // A blank or barely drawn window has few colours, so more than 16 are asked for as a sign that
    // real content was painted.
    QVERIFY2(colourCount(screen::widgetImage(shown)) > 16, qPrintable(name));
    const auto [pixels, text] = smallestText(shown);
    // A screen without text (a picture alone) has nothing to read.
    QVERIFY2(pixels == 0 || pixels >= 11, qPrintable(u"%1: \"%2\" is %3 px"_s.arg(name, text).arg(pixels)));
}

void TstRequestGridScreenshot::grid_data()
{
    QTest::addColumn<QSize>("size");
    for (const QSize size : kSizes)
        QTest::newRow(qPrintable(sizeName(size))) << size;
}

void TstRequestGridScreenshot::grid()
{
    QFETCH(QSize, size);
    // The forms held back a moment: the placeholders first.
    m_backend->stub().script(
        u"vle_apis.php"_s, u"get_request_form"_s, delayed(StubAnswer::json(QJsonObject {}), 1500), 1);
    RequestFormsPage* page = openGrid(size);
    QVERIFY(page);
    QTRY_VERIFY(page->showsPlaceholders());
    shoot(*page, u"request_grid_loading_"_s + sizeName(size));
    // The scripted answer is held back for 1500 ms, so the 5000 ms limit leaves room for it to
    // arrive.
    QTRY_VERIFY_WITH_TIMEOUT(!page->showsPlaceholders(), 5000);
    m_frame.close();

    // The answer scripted above was an empty object, so the seven cards are expected in a newly
    // opened page.
    page = openGrid(size);
    QVERIFY(page);
    QTRY_COMPARE(page->cards().size(), 7);
    shoot(*page, u"request_grid_"_s + sizeName(size));
    page->searchField()->setFocus();
    QTest::keyClicks(page->searchField(), u"request"_s);
    shoot(*page, u"request_grid_search_"_s + sizeName(size));
    // Without this the second word would be added to the first, giving "requesttranscript".
    page->searchField()->clear();
    QTest::keyClicks(page->searchField(), u"transcript"_s);
    // Checked without polling: the filter has to have taken effect by the time the keys are typed.
    QVERIFY(page->showsEmptyState());
    shoot(*page, u"request_grid_empty_"_s + sizeName(size));
}

void TstRequestGridScreenshot::requests_data()
{
    grid_data();
}

void TstRequestGridScreenshot::requests()
{
    QFETCH(QSize, size);
    QVERIFY(openGrid(size));
    // Lets the form load end before the list page is pushed on top of the grid.
    QTRY_VERIFY(!AppProvider::registry().of<RequestFormProvider>().isLoading());
    m_frame.nav->pushNamed(u"/viewRequestPage"_s);
    auto* page = qobject_cast<ViewRequestPage*>(m_frame.nav->currentRoute()->widget());
    QVERIFY(page);
    // A quick answer can end the load before the shimmer is seen, so either state is accepted
    // here; the next line then waits for the end.
    QTRY_VERIFY(page->table()->showsShimmer() || !AppProvider::registry().of<ViewRequestProvider>().isLoading());
    QTRY_VERIFY(!AppProvider::registry().of<ViewRequestProvider>().isLoading());
    QListView* list = page->table()->list();
    QTRY_VERIFY(list->model()->rowCount() >= 4);
    shoot(*page, u"request_list_"_s + sizeName(size));

    // The details of the leave (approved, with a comment) and of the card request (its picture).
    const QStringList names { u"Leave Request"_s, u"New Student Card Request"_s };
    for (const QString& name : names) {
        int row = -1;
        // Stops at the first row with the name, so a duplicate further down is ignored. A match at
        // row 2 sets row to 2 and ends the loop; with no match row stays -1 and the check below
        // fails.
        for (int i = 0; i < list->model()->rowCount() && row < 0; ++i)
            if (list->model()->index(i, 0).data().toString() == name)
                row = i;
        QVERIFY(row >= 0);
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        // The button's place is computed from the row's rectangle, which is in viewport
        // coordinates, so the click goes to the viewport and not to the list itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, FeesCard::viewButtonRect(rect).center());
        QTRY_VERIFY(m_frame.overlay());
        auto* dialog = qobject_cast<RequestDetailsDialog*>(m_frame.overlay()->dialog());
        QVERIFY(dialog);
        // Tells the two dialogs apart: one with a "newPicture" child takes the picture path, the
        // other is shot as it is.
        if (auto* picture = dialog->findChild<platform::NetworkImage*>(u"newPicture"_s)) {
            QTRY_COMPARE(picture->state(), platform::NetworkImage::State::Loaded);
            shoot(*dialog, u"request_details_card_"_s + sizeName(size));
            QTest::mouseClick(picture, Qt::LeftButton);
            QTRY_COMPARE(m_frame.overlayName(), u"requestPictureDialog"_s);
            QTest::qWait(200);
            shoot(*m_frame.overlay()->dialog(), u"request_picture_"_s + sizeName(size));
            // A click on the enlarged picture leads back to the details dialog, which must be on
            // top again before its close button is pressed.
            QTest::mouseClick(m_frame.overlay()->dialog(), Qt::LeftButton);
            QTRY_COMPARE(m_frame.overlayName(), u"requestDetailsDialog"_s);
        } else {
            shoot(*dialog, u"request_details_leave_"_s + sizeName(size));
        }
        QTest::mouseClick(dialog->findChild<QPushButton*>(u"requestDetailsClose"_s), Qt::LeftButton);
        // The next pass starts by waiting for an overlay, and a dialog still open from this pass
        // would satisfy that wait at once.
        QTRY_VERIFY(!m_frame.overlay());
    }

    // A form with no request.
    page->chooseForm(u"Inquiry"_s);
    QVERIFY(page->table()->showsEmptyText());
    shoot(*page, u"request_list_empty_"_s + sizeName(size));
}

// The class has Q_OBJECT and is defined in a .cpp file, so its generated .moc has to be included
// below for the test to link.
QTEST_MAIN(TstRequestGridScreenshot)
#include "tst_request_grid_screenshot.moc"
