/*
 * Drives the forms grid and the list of submitted requests with real key and mouse events, against
 * a local stub server whose replies each test can script. A test sets its replies first, then
 * calls openGrid() or openRequests(), which push the page and wait until the stub has seen a new
 * request and the provider is idle. Providers come from one shared registry and are renewed before
 * each test. The names loaded for the grid also fill the filter of the request list, so a filter
 * test opens the grid first.
 */
#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QJsonArray>
#include <QLineEdit>
#include <QListView>
#include <QLoggingCategory>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>

#include "app/providers/form_requests/message_provider.h"
#include "app/providers/form_requests/request_form_provider.h"
#include "app/routes/app_routes.h"
#include "build_settings.h"
#include "app/providers/form_requests/view_request_provider.h"
#include "core/models/forms/submitted_show_data.h"
#include "log_capture.h"
#include "platform/widgets/material_icons.h"
#include "platform/widgets/network_image.h"
#include "presentation/screens/dashboard/pages/requests/request_forms_page.h"
#include "presentation/screens/dashboard/pages/requests/view_request_page.h"
#include "presentation/screens/dashboard/pages/requests/widgets/fees_card.h"
#include "presentation/screens/dashboard/pages/requests/widgets/request_details_dialog.h"
#include "presentation/screens/dashboard/pages/requests/widgets/request_form_card.h"
#include "presentation/screens/dashboard/pages/requests/widgets/request_forms_grid.h"
#include "presentation/screens/dashboard/pages/requests/widgets/submitted_requests_model.h"
#include "presentation/screens/dashboard/pages/requests/widgets/tab_bar_view_content.h"
#include "request_forms_support.h"
#include "scoped_env.h"

using namespace Qt::StringLiterals;

namespace {

// The stub finds replies by the script name and one of the function names; the function names also
// serve as fixture file names, as in vle_apis.php/get_request_form.json.
const QString kApi = u"vle_apis.php"_s;
const QString kForms = u"get_request_form"_s;
const QString kRequests = u"get_form_submission_list"_s;

// tests/fixtures/vle_apis.php/<name>.json, with "{origin}" as the stub's origin.
QJsonObject fixture(const BackendStub& stub, const QString& name)
{
    QFile file(QDir(qEnvironmentVariable("VELMORA_FIXTURES")).filePath(u"vle_apis.php/"_s + name + u".json"_s));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll().replace("{origin}", stub.origin().toUtf8())).object();
}

// Wraps entries in the envelope of a successful reply, so tests can change single entries and
// leave the rest alone.
QJsonObject showData(const QJsonArray& entries)
{
    return QJsonObject { { u"status"_s, 200 }, { u"show_data"_s, entries } };
}

// Asks the registry at each call instead of keeping a reference, so a test works with the provider
// current after init().
RequestFormProvider& formsProvider()
{
    return AppProvider::registry().of<RequestFormProvider>();
}

ViewRequestProvider& requestsProvider()
{
    return AppProvider::registry().of<ViewRequestProvider>();
}

// These are the names as the cards show them, so a form without a name appears here as "Unknown
// Form".
QStringList namesOf(const QList<RequestFormCard*>& cards)
{
    QStringList names;
    for (const RequestFormCard* card : cards)
        names << card->displayName();
    return names;
}

// Joins key and name as "3=Leave", so one comparison covers both and their order. The entry for
// all requests has an empty key and reads "=All request".
QStringList filterEntries()
{
    QStringList entries;
    for (const FormOption& option : formsProvider().formFilterList())
        entries << option.key + u'=' + option.name;
    return entries;
}

QImage picture(const QColor& colour)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Encodes in memory, so the stub can serve a picture without a file on disk.
QByteArray png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

}

class TstRequestGrid final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void columnsFollowTheWindow_data();
    void columnsFollowTheWindow();
    void search_data();
    void search();
    void oneBadFormHidesOnlyItself();
    void filterList();
    void cardTap_data();
    void cardTap();
    void oneLoadPerOpening();
    void loadKeepsTheSearchAndAFailureKeepsTheForms();
    void entriesEndWithoutAnOffscreenBuffer();

    void convertDriveUrl_data();
    void convertDriveUrl();
    void requestFilter_data();
    void requestFilter();
    void rowCells();
    void detailsDialog_data();
    void detailsDialog();
    void cardPictureOpensWhole();
    void namelessRequestHasNoTitle();
    void logoutWhileTheListLoads();

private:
    RequestFormsPage* openGrid(QSize window = QSize(1280, 720));
    // Opens "Requests" over whatever is shown; waits for its load unless told otherwise.
    ViewRequestPage* openRequests(bool waitForLoad = true);
    RequestDetailsDialog* openDetails(ViewRequestPage* page, int row);

    BackendStub m_stub;
    forms::Frame m_frame;
};

void TstRequestGrid::initTestCase()
{
    LogCapture::install();
    QLoggingCategory::setFilterRules(u"velmora.forms.grid.debug=true\nvelmora.forms.requests.debug=true"_s);
    // Page changes run without animation here; entriesEndWithoutAnOffscreenBuffer() turns it on
    // for itself and back off.
    platform::Navigator::setAnimationsEnabled(false);
    AppFonts::load(AppAssets::root());
    QVERIFY(m_stub.listenLocal() != 0);
    m_stub.setFixtureDirectory(qEnvironmentVariable("VELMORA_FIXTURES"));
    // The address is taken after the stub has begun to listen and passed on through the
    // environment, before any test signs in or loads.
    qputenv("VELMORA_BASE_URL", m_stub.apiBase().toUtf8());
}

void TstRequestGrid::init()
{
    // Scripts and recorded requests of the previous test go first, as tests count requests from
    // zero. Only the request list gets a script here; tests that set none for the forms list get
    // the seven forms of the fixture directory.
    m_stub.clearScripts();
    m_stub.clearRequests();
    m_stub.script(kApi, kRequests, StubAnswer::json(fixture(m_stub, kRequests)));
    forms::freshProviders();
    forms::signIn();
    // Cleared last, so log checks see only what the test itself caused.
    LogCapture::clear();
}

void TstRequestGrid::cleanup()
{
    // Both loads must end before the window closes, or a late reply could reach into the next
    // test.
    QTRY_VERIFY(!formsProvider().isLoading());
    QTRY_VERIFY(!requestsProvider().isLoading());
    m_frame.close();
}

RequestFormsPage* TstRequestGrid::openGrid(QSize window)
{
    // Counted before the page is pushed, so the wait below needs one more request than before. On
    // a second opening with one request already recorded, it waits for the second.
    const qsizetype asked = m_stub.requestsTo(kApi, kForms).size();
    m_frame.open(window);
    m_frame.nav->push(std::make_unique<platform::Route>([] {
        auto* scroll = new QScrollArea;
        // The page takes the width of the scroll area, and through it the window's, which is what
        // the column count follows.
        scroll->setWidgetResizable(true);
        scroll->setWidget(new RequestFormsPage);
        return scroll;
    }));
    auto* scroll = qobject_cast<QScrollArea*>(m_frame.nav->currentRoute()->widget());
    auto* page = scroll ? qobject_cast<RequestFormsPage*>(scroll->widget()) : nullptr;
    // Loaded once the page asked and the answer is in.
    const auto loaded = [this, page, asked] {
        return m_stub.requestsTo(kApi, kForms).size() > asked && !page->showsPlaceholders()
            && !formsProvider().isLoading();
    };
    if (page && !QTest::qWaitFor(loaded))
        return nullptr;
    return page;
}

ViewRequestPage* TstRequestGrid::openRequests(bool waitForLoad)
{
    const qsizetype asked = m_stub.requestsTo(kApi, kRequests).size();
    // A window that is already open keeps its routes below the new page, as when the grid was
    // opened first. Otherwise one of 1280 by 720 is made here.
    if (!m_frame.nav)
        m_frame.open(QSize(1280, 720));
    m_frame.nav->pushNamed(AppRoutes::viewRequestPage);
    auto* page = qobject_cast<ViewRequestPage*>(m_frame.nav->currentRoute()->widget());
    // The same two-part condition as in openGrid(): a new request was seen and the provider has
    // finished with it.
    const auto loaded = [this, asked] {
        return m_stub.requestsTo(kApi, kRequests).size() > asked && !requestsProvider().isLoading();
    };
    if (page && waitForLoad && !QTest::qWaitFor(loaded))
        return nullptr;
    return page;
}

RequestDetailsDialog* TstRequestGrid::openDetails(ViewRequestPage* page, int row)
{
    QListView* list = page->table()->list();
    const QRect rect = list->visualRect(list->model()->index(row, 0));
    // The button's place is worked out from the rectangle of the row, which is in viewport
    // coordinates, so the click goes to the viewport and not to the list.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, FeesCard::viewButtonRect(rect).center());
    RequestDetailsDialog* dialog = nullptr;
    (void)QTest::qWaitFor([this, &dialog] {
        platform::DialogOverlay* overlay = m_frame.overlay();
        dialog = overlay ? qobject_cast<RequestDetailsDialog*>(overlay->dialog()) : nullptr;
        return dialog != nullptr;
    });
    return dialog;
}

void TstRequestGrid::columnsFollowTheWindow_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("columns");
    // Each pair sits on both sides of a limit: above 1200 there are four columns, above 900 three,
    // above 600 two, and otherwise one. The limits themselves belong to the smaller count.
    QTest::newRow("1201") << 1201 << 4;
    QTest::newRow("1200") << 1200 << 3;
    QTest::newRow("901") << 901 << 3;
    QTest::newRow("900") << 900 << 2;
    QTest::newRow("601") << 601 << 2;
    QTest::newRow("600") << 600 << 1;
}

void TstRequestGrid::columnsFollowTheWindow()
{
    QFETCH(int, width);
    QFETCH(int, columns);
    RequestFormsPage* page = openGrid(QSize(width, 700));
    QVERIFY(page);
    const QList<RequestFormCard*> cards = page->cards();
    QCOMPARE(cards.size(), 7);
    // The first row holds `columns` cards side by side, the next card starts the second row.
    for (int i = 1; i < columns; ++i)
        QCOMPARE(cards.at(i)->y(), cards.at(0)->y());
    QVERIFY(cards.at(columns)->y() > cards.at(0)->y());
    // Sizes are whole pixels, so the ratio of 1.3 is met only roughly: 260 by 201 gives about
    // 1.294, which is within 0.02.
    const double ratio = double(cards.at(0)->width()) / cards.at(0)->height();
    QVERIFY2(qAbs(ratio - 1.3) < 0.02, qPrintable(QString::number(ratio)));
    if (columns > 1)
        QCOMPARE(cards.at(1)->x() - cards.at(0)->x() - cards.at(0)->width(), RequestFormsGrid::kSpacing);
}

void TstRequestGrid::search_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("names");
    const QStringList all { u"Campus Change Request"_s, u"Batch Change Request"_s, u"Annual Leave Request"_s,
        u"Fee Concession Request"_s, u"Unknown Form"_s, u"New Student Card Request"_s, u"Inquiry"_s };
    QTest::newRow("empty shows all, the nameless one too") << QString() << all;
    QTest::newRow("any case") << u"LEAVE"_s << QStringList { u"Annual Leave Request"_s };
    QTest::newRow("inside a word") << u"hange"_s
                                   << QStringList { u"Campus Change Request"_s, u"Batch Change Request"_s };
    QTest::newRow("nameless matches nothing") << u"Unknown"_s << QStringList();
    QTest::newRow("no match") << u"zzz"_s << QStringList();
}

void TstRequestGrid::search()
{
    QFETCH(QString, query);
    QFETCH(QStringList, names);
    QJsonObject reply = fixture(m_stub, kForms);
    QJsonArray entries = reply.value(u"show_data"_s).toArray();
    entries.removeAt(4); // "Meeting / Counselling Request"
    // The new entry takes the same place, so the order of the other cards and the count of seven
    // stay as in the fixture.
    entries.insert(4, QJsonObject { { u"auto_id"_s, u"6"_s }, { u"form_id"_s, u"6"_s } });
    m_stub.script(kApi, kForms, StubAnswer::json(showData(entries)));
    RequestFormsPage* page = openGrid();
    QVERIFY(page);
    page->searchField()->setFocus();
    // An empty query types nothing, so that row checks the grid just as it was loaded.
    QTest::keyClicks(page->searchField(), query);
    QCOMPARE(namesOf(page->cards()), names);
    QCOMPARE(page->showsEmptyState(), names.isEmpty());
    // The label exists even while forms are shown and is merely hidden, so it can be read in every
    // row of the table.
    auto* title = page->findChild<QLabel*>(u"emptyTitle"_s);
    QCOMPARE(title->isVisible(), names.isEmpty());
    QCOMPARE(title->text(), u"No Forms Available"_s);
}

void TstRequestGrid::oneBadFormHidesOnlyItself()
{
    QJsonArray entries = fixture(m_stub, kForms).value(u"show_data"_s).toArray();
    QJsonObject broken = entries.at(1).toObject();
    // The id becomes the number 2 instead of the text "2". Such an entry is refused on its own,
    // which leaves six of seven cards.
    broken.insert(u"form_id"_s, 2);
    entries.replace(1, broken);
    m_stub.script(kApi, kForms, StubAnswer::json(showData(entries)));
    RequestFormsPage* page = openGrid();
    QVERIFY(page);
    QCOMPARE(page->cards().size(), 6);
    QVERIFY(!namesOf(page->cards()).contains(u"Batch Change Request"_s));
    // The log counts entries from zero, so the second entry is "form 1".
    QVERIFY2(!LogCapture::linesContaining({ u"form 1 skipped: form_id"_s }).isEmpty(),
        qPrintable(LogCapture::lines().join(u'\n')));
}

void TstRequestGrid::filterList()
{
    // One entry lacks its id, one its name, and two share a name, to show how each is listed in
    // the filter.
    const QJsonArray entries {
        QJsonObject { { u"form_name"_s, u"No Id Form"_s } },
        QJsonObject { { u"form_id"_s, u"9"_s } },
        QJsonObject { { u"form_id"_s, u"3"_s }, { u"form_name"_s, u"Leave"_s } },
        QJsonObject { { u"form_id"_s, u"5"_s }, { u"form_name"_s, u"Leave"_s } },
    };
    m_stub.script(kApi, kForms, StubAnswer::json(showData(entries)));
    QVERIFY(openGrid());
    // A missing id becomes the key "null" as text, and a missing name "Unnamed Form", which
    // differs from the "Unknown Form" on the grid's card. Both forms named "Leave" stay, told
    // apart by key.
    QCOMPARE(filterEntries(),
        (QStringList { u"=All request"_s, u"null=No Id Form"_s, u"9=Unnamed Form"_s, u"3=Leave"_s, u"5=Leave"_s }));
    // Two forms of one name: the first is the one chosen.
    formsProvider().setSelectedSection(u"Leave"_s);
    QCOMPARE(formsProvider().selectedFormName(), u"Leave"_s);
    QCOMPARE(formsProvider().keyOf(u"Leave"_s), std::optional<QString>(u"3"_s));
    // A name that is not in the list is ignored and leaves the earlier choice in place.
    formsProvider().setSelectedSection(u"Not a form"_s);
    QCOMPARE(formsProvider().selectedFormName(), u"Leave"_s);

    // This reference is read again after the clearing, which empties the providers but keeps the
    // objects.
    MessageProvider& messages = AppProvider::registry().of<MessageProvider>();
    QCOMPARE(messages.messages().size(), MessageProvider::initialMessageCount);
    // Clearing brings back the state before any load: the one entry for all requests, chosen, and
    // no forms.
    AppProvider::clearAllProviders();
    QVERIFY(messages.messages().isEmpty() && messages.filteredMessages().isEmpty());
    QCOMPARE(filterEntries(), QStringList { u"=All request"_s });
    QCOMPARE(formsProvider().selectedFormName(), u"All request"_s);
    QVERIFY(formsProvider().forms().isEmpty());
}

void TstRequestGrid::cardTap_data()
{
    QTest::addColumn<QString>("formId");
    QTest::addColumn<QString>("formName");
    QTest::addColumn<QString>("page");
    QTest::newRow("leave") << u"3"_s << u"Annual Leave Request"_s << u"LeaveRequestPage"_s;
    QTest::newRow("card") << u"7"_s << u"New Student Card Request"_s << u"NewCardRequestPage"_s;
    QTest::newRow("no page for 4") << u"4"_s << u"Fee Concession Request"_s << QString();
    // An empty name tells cardTap() to swap in an entry that has only an id, which shows that the
    // page is picked by id and not by name.
    QTest::newRow("routed, nameless") << u"8"_s << QString() << u"InquiryFormPage"_s;
}

void TstRequestGrid::cardTap()
{
    QFETCH(QString, formId);
    QFETCH(QString, formName);
    QFETCH(QString, page);
    QJsonArray entries = fixture(m_stub, kForms).value(u"show_data"_s).toArray();
    if (formName.isEmpty())
        entries.replace(6, QJsonObject { { u"form_id"_s, u"8"_s } });
    m_stub.script(kApi, kForms, StubAnswer::json(showData(entries)));
    // The opened page asks for its fields, so the handler answers by the form id in each request,
    // whichever card was tapped.
    m_stub.setHandler(kApi, u"get_form_field"_s, [this](const RecordedRequest& r) {
        return StubAnswer::json(forms::fieldsReply(m_stub, r.value(u"form_id"_s)));
    });
    RequestFormsPage* grid = openGrid();
    QVERIFY(grid);
    RequestFormCard* card = nullptr;
    for (RequestFormCard* c : grid->cards())
        if (c->formId() == formId)
            card = c;
    QVERIFY(card);
    QCOMPARE(card->icon(), RequestFormCard::iconFor(formId));
    // Remembered before the click, so the checks compare against the grid's own depth and not a
    // fixed number.
    const int depth = m_frame.nav->depth();
    QTest::mouseClick(card, Qt::LeftButton);
    // A form without a page leaves everything as it was: no new route and no form chosen.
    if (page.isEmpty()) {
        QCOMPARE(m_frame.nav->depth(), depth);
        QVERIFY(!forms::formRequests().selectedForm());
        QCOMPARE(card->icon(), platform::MaterialIcons::description); // the document of a form without a page
        return;
    }
    // The form's page, which finds the form chosen in the provider (the route passes nothing on).
    QTRY_COMPARE(m_frame.nav->depth(), depth + 1);
    QCOMPARE(QString::fromLatin1(m_frame.nav->currentRoute()->widget()->metaObject()->className()), page);
    QVERIFY(forms::formRequests().selectedForm());
    QCOMPARE(forms::formRequests().selectedForm()->formId, formId);
    QCOMPARE(forms::formRequests().selectedForm()->formName, formName);
    // cleanup() waits for the grid's and the list's providers but not for this one, so the load of
    // the form's page is waited for here.
    QTRY_VERIFY(!forms::formRequests().isLoading());
}

void TstRequestGrid::oneLoadPerOpening()
{
    // The 200 ms delay keeps the first load open for a while, so a second request sent meanwhile
    // would be counted as well.
    m_stub.script(kApi, kForms, delayed(StubAnswer::json(fixture(m_stub, kForms)), 200));
    QVERIFY(openGrid());
    QCOMPARE(m_stub.requestsTo(kApi, kForms).size(), 1);
    const RecordedRequest& sent = m_stub.requestsTo(kApi, kForms).first();
    // The query must carry the id and token of the student signed in by init().
    QCOMPARE(sent.query.queryItemValue(u"student_id"_s), u"10452"_s);
    QCOMPARE(sent.query.queryItemValue(u"auth_token"_s), u"tok-10452"_s);
    m_frame.close();
    QVERIFY(openGrid());
    // Closing and opening again adds exactly one request, so the page loads afresh and does not
    // rely on the forms already held.
    QCOMPARE(m_stub.requestsTo(kApi, kForms).size(), 2);
}

void TstRequestGrid::loadKeepsTheSearchAndAFailureKeepsTheForms()
{
    RequestFormsPage* page = openGrid();
    QVERIFY(page);
    // A load that ends while the field holds text keeps the grid filtered.
    m_stub.script(kApi, kForms, delayed(StubAnswer::json(fixture(m_stub, kForms)), 300), 1);
    // Not waited for on purpose: the placeholders must show as soon as the call returns, while the
    // reply is still on its way.
    formsProvider().fetchDynamicForms();
    QVERIFY(page->showsPlaceholders());
    page->searchField()->setFocus();
    QTest::keyClicks(page->searchField(), u"change"_s);
    QTRY_VERIFY(!formsProvider().isLoading());
    QCOMPARE(namesOf(page->cards()), (QStringList { u"Campus Change Request"_s, u"Batch Change Request"_s }));

    // A failed load keeps the forms shown.
    m_stub.script(kApi, kForms, StubAnswer::raw("oops", 500), 1);
    // Here the load is waited for to its end, so the comparisons see the state after the failure.
    QCoro::waitFor(formsProvider().fetchDynamicForms());
    QCOMPARE(namesOf(page->cards()), (QStringList { u"Campus Change Request"_s, u"Batch Change Request"_s }));
    // The grid shows the two forms matching "change", while the provider still holds all seven.
    QCOMPARE(formsProvider().forms().size(), 7);
}

void TstRequestGrid::entriesEndWithoutAnOffscreenBuffer()
{
    platform::Navigator::setAnimationsEnabled(true);
    // The guard also runs when a check fails and leaves the test early, so later tests still find
    // animations off.
    const auto restore = qScopeGuard([] { platform::Navigator::setAnimationsEnabled(false); });
    RequestFormsPage* page = openGrid();
    QVERIFY(page);
    const QList<RequestFormCard*> cards = page->cards();
    QCOMPARE(cards.size(), 7);
    // The page fades in through an opacity effect that goes once the fade has ended; the cards
    // enter one after another, painting themselves.
    QTRY_VERIFY_WITH_TIMEOUT(!page->isFadingIn(), 5000);
    QVERIFY(!page->graphicsEffect());
    // The last card is the last to finish, so once it is done the others can be checked without
    // waiting.
    QTRY_VERIFY_WITH_TIMEOUT(!cards.last()->isEntering(), 5000);
    for (RequestFormCard* card : cards) {
        QVERIFY(!card->isEntering());
        QCOMPARE(card->entry(), 1.0);
        QVERIFY(!card->graphicsEffect());
    }
}

// The id is the path segment after "d": /file/d/AbC-12_x/view becomes /uc?export=view&id=AbC-12_x
// on the same host. Wherever that cannot be done, the address has to come back unchanged.
void TstRequestGrid::convertDriveUrl_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    const QString host = BuildSettings::FILE_SHARING_HOST();
    const QString direct = u"https://"_s + host + u"/uc?export=view&id=AbC-12_x"_s;
    QTest::newRow("share link") << u"https://"_s + host + u"/file/d/AbC-12_x/view"_s << direct;
    QTest::newRow("d then the id") << u"https://"_s + host + u"/d/AbC-12_x"_s << direct;
    QTest::newRow("d last") << u"https://"_s + host + u"/file/d"_s << u"https://"_s + host + u"/file/d"_s;
    QTest::newRow("no d") << u"https://"_s + host + u"/open?id=AbC"_s << u"https://"_s + host + u"/open?id=AbC"_s;
    QTest::newRow("another host") << u"https://pictures.example/file/d/AbC/view"_s
                                  << u"https://pictures.example/file/d/AbC/view"_s;
    // Port 99999 is above the limit of 65535, so the address cannot be parsed and is kept as it
    // stands.
    QTest::newRow("unparsable") << u"http://"_s + host + u":99999/file/d/AbC"_s
                                << u"http://"_s + host + u":99999/file/d/AbC"_s;
    QTest::newRow("empty") << QString() << QString();
}

void TstRequestGrid::convertDriveUrl()
{
    QFETCH(QString, value);
    QFETCH(QString, expected);
    QCOMPARE(SubmittedShowData::convertDriveUrl(value), std::optional<QString>(expected));
    // A missing address stays missing, whereas an empty one stays an empty text; the two are not
    // mixed up.
    QCOMPARE(SubmittedShowData::convertDriveUrl(std::nullopt), std::optional<QString>());
    // The same conversion has to happen when a request is read from JSON, so each row is tried
    // that way too.
    const std::optional<SubmittedShowData> read
        = SubmittedShowData::fromJson(QJsonObject { { u"current_picture"_s, value } });
    QVERIFY(read);
    QCOMPARE(read->currentPicture(), std::optional<QString>(expected));
}

void TstRequestGrid::requestFilter_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QStringList>("ids");
    QTest::newRow("all") << u"All request"_s << QStringList { u"901"_s, u"902"_s, u"903"_s, u"904"_s };
    QTest::newRow("a form with requests") << u"Annual Leave Request"_s << QStringList { u"901"_s };
    QTest::newRow("a form without") << u"Inquiry"_s << QStringList();
}

void TstRequestGrid::requestFilter()
{
    QFETCH(QString, choice);
    QFETCH(QStringList, ids);
    // The grid comes first because it loads the forms that name the filter's entries: seven forms
    // and "All request" make the eight counted below.
    QVERIFY(openGrid());
    ViewRequestPage* page = openRequests();
    QVERIFY(page);
    QComboBox* box = page->filter()->comboBox();
    QCOMPARE(box->count(), 8);
    QCOMPARE(box->currentText(), u"All request"_s);
    if (choice != box->currentText())
        QVERIFY(forms::chooseIn(page->filter(), choice));
    // Captures page by reference, because the variable is set to a new page further down and the
    // same lambda must then read that one.
    const auto shownIds = [&page] {
        QStringList shown;
        const SubmittedRequestsModel* model = page->table()->model();
        // When the text for an empty table shows, no rows count as shown, and the model is not
        // asked.
        if (page->table()->showsEmptyText())
            return shown;
        for (int i = 0; i < model->rowCount(); ++i)
            shown << model->request(i).autoId().value_or(QString());
        return shown;
    };
    QCOMPARE(shownIds(), ids);
    QCOMPARE(page->table()->showsEmptyText(), ids.isEmpty());
    QCOMPARE(page->findChild<QLabel*>(u"noRequestsText"_s)->text(), u"No requests found"_s);

    // F5 loads again; the chosen form stays applied, as the filter still shows it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    QTRY_COMPARE(m_stub.requestsTo(kApi, kRequests).size(), 2);
    QTRY_VERIFY(!requestsProvider().isLoading());
    QCOMPARE(box->currentText(), choice);
    QCOMPARE(shownIds(), ids);

    // The next opening of the page shows the same choice and the same rows.
    m_frame.nav->pop();
    // The combo box read so far belongs to the page just popped, so the filter is taken again from
    // the new page. The choice has to come from outside the page to survive.
    page = openRequests();
    QVERIFY(page);
    QCOMPARE(page->filter()->comboBox()->currentText(), choice);
    QCOMPARE(shownIds(), ids);
}

void TstRequestGrid::rowCells()
{
    QJsonArray entries = fixture(m_stub, kRequests).value(u"show_data"_s).toArray();
    // This entry has neither date nor form name and must still get a row, with empty texts in
    // their place.
    entries.append(QJsonObject { { u"auto_id"_s, u"905"_s }, { u"status"_s, u"Pending"_s } });
    // A form name that is a number rejects the whole entry. With four from the fixture and two
    // added here, it has index 5 in the log and five rows remain.
    entries.append(QJsonObject { { u"auto_id"_s, u"906"_s }, { u"date"_s, u"next week"_s }, { u"form_name"_s, 3 } });
    // The list scripted by init() is dropped first, so the longer one takes its place.
    m_stub.clearScripts();
    m_stub.script(kApi, kRequests, StubAnswer::json(showData(entries)));
    ViewRequestPage* page = openRequests();
    QVERIFY(page);
    const SubmittedRequestsModel* model = page->table()->model();
    QCOMPARE(model->rowCount(), 5); // the one whose name is a number is left out
    QVERIFY(!LogCapture::linesContaining({ u"request 5 skipped: form_name"_s }).isEmpty());
    const auto cell = [model](int row, int role) { return model->index(row, 0).data(role); };
    const QStringList dates { u"26 Oct, 2026"_s, u"10 Nov, 2026"_s, u"24 Nov, 2026"_s, u"2 Dec, 2026"_s, QString() };
    // The colour follows the status; the last row is "Pending" and blue, like the third.
    const QList<QColor> colours { platform::MaterialColors::green, platform::MaterialColors::red,
        platform::MaterialColors::blue, Qt::black, platform::MaterialColors::blue };
    for (int row = 0; row < 5; ++row) {
        QCOMPARE(cell(row, SubmittedRequestsModel::DateRole).toString(), dates.at(row));
        QCOMPARE(cell(row, SubmittedRequestsModel::StatusColorRole).value<QColor>(), colours.at(row));
    }
    QCOMPARE(cell(0, SubmittedRequestsModel::TypeRole).toString(), u"Annual Leave Request"_s);
    QCOMPARE(cell(4, SubmittedRequestsModel::TypeRole).toString(), QString());
}

// The labels depend on the kind of request, and their order counts as well. An empty comment means
// that neither the comment nor its heading may appear, be it because the request is pending, has
// none, or carries one that is not text.
void TstRequestGrid::detailsDialog_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QString>("comment");
    QTest::newRow("leave, approved") << 0
                                     << QStringList { u"Request ID:"_s, u"Start Date:"_s, u"End Date:"_s,
                                            u"Leave Type:"_s, u"Number of Days:"_s, u"Reason:"_s, u"Date:"_s,
                                            u"Status:"_s }
                                     << u"Bring the certificate"_s;
    QTest::newRow("campus, rejected without a comment")
        << 1
        << QStringList { u"Request ID:"_s, u"Transfer to Section:"_s, u"Transfer to Campus:"_s, u"Reason:"_s,
               u"Date:"_s, u"Status:"_s }
        << QString();
    QTest::newRow("meeting, pending with a comment")
        << 2 << QStringList { u"Request ID:"_s, u"Department:"_s, u"Reason:"_s, u"Date:"_s, u"Status:"_s } << QString();
    QTest::newRow("card, a comment that is no text")
        << 3 << QStringList { u"Request ID:"_s, u"New Picture:"_s, u"Reason:"_s, u"Date:"_s, u"Status:"_s }
        << QString();
}

void TstRequestGrid::detailsDialog()
{
    QFETCH(int, row);
    QFETCH(QStringList, labels);
    QFETCH(QString, comment);
    ViewRequestPage* page = openRequests();
    QVERIFY(page);
    RequestDetailsDialog* dialog = openDetails(page, row);
    QVERIFY(dialog);
    QStringList shown;
    for (QLabel* label : dialog->findChildren<QLabel*>(u"detailLabel"_s))
        shown << label->text();
    QCOMPARE(shown, labels);
    // Rows of the table follow filteredRequests(), so the same index gives the request behind the
    // dialog. Reading the name with value() needs a request that has one, as these four do.
    QCOMPARE(dialog->findChild<QLabel*>(u"requestDetailsTitle"_s)->text(),
        requestsProvider().filteredRequests().at(row).formName().value());
    auto* text = dialog->findChild<QLabel*>(u"commentText"_s);
    // A dialog without a comment has no such label at all, which counts as an empty text here.
    QCOMPARE(text ? text->text() : QString(), comment);
    QCOMPARE(dialog->findChild<QLabel*>(u"commentHeading"_s) != nullptr, !comment.isEmpty());

    // As high as its rows: nothing to scroll, and no empty band under the last row.
    auto* scroll = dialog->findChild<QScrollArea*>(u"requestDetailsScroll"_s);
    // Sizes mean nothing until the dialog is shown and laid out, so the measuring waits for a
    // viewport with a height.
    QTRY_VERIFY(dialog->isVisible() && scroll->viewport()->height() > 0);
    QCOMPARE(scroll->verticalScrollBar()->maximum(), 0);
    int lastBottom = 0;
    for (QWidget* child : scroll->widget()->findChildren<QWidget*>())
        if (child->isVisible())
            lastBottom = qMax(lastBottom, child->mapTo(scroll->viewport(), QPoint(0, child->height())).y());
    QVERIFY2(scroll->viewport()->height() - lastBottom <= 4,
        qPrintable(u"%1 px under the rows"_s.arg(scroll->viewport()->height() - lastBottom)));

    QTest::mouseClick(dialog->findChild<QPushButton*>(u"requestDetailsClose"_s), Qt::LeftButton);
    QTRY_VERIFY(!m_frame.overlay());
    // Only the dialog has gone; the page below is the same object as before.
    QCOMPARE(m_frame.nav->currentRoute()->widget(), page);

    // A pending request in lower case hides its comment as well; a decided one shows it.
    const auto commentOf = [](const QString& status, const QJsonValue& commentValue) {
        return RequestDetailsDialog::commentFor(*SubmittedShowData::fromJson(
            QJsonObject { { u"status"_s, status }, { u"status_comment"_s, commentValue } }));
    };
    QCOMPARE(commentOf(u"pending"_s, u"later"_s), std::optional<QString>());
    QCOMPARE(commentOf(u"Approved"_s, u"ok"_s), std::optional<QString>(u"ok"_s));
    QCOMPARE(commentOf(u"Approved"_s, u""_s), std::optional<QString>());
}

void TstRequestGrid::cardPictureOpensWhole()
{
    // Served before the dialog opens, so that the picture it asks for can reach the loaded state.
    m_stub.serveBytes(u"/pictures/card.png"_s, png(picture(Qt::darkCyan)), "image/png");
    ViewRequestPage* page = openRequests();
    QVERIFY(page);
    // Row 3 is the request for a new card, the one among the four with a picture.
    RequestDetailsDialog* dialog = openDetails(page, 3);
    QVERIFY(dialog);
    auto* image = dialog->findChild<platform::NetworkImage*>(u"newPicture"_s);
    QVERIFY(image);
    QCOMPARE(image->size(), QSize(100, 100));
    QCOMPARE(image->fit(), platform::NetworkImage::Fit::Cover);
    QTRY_COMPARE(image->state(), platform::NetworkImage::State::Loaded);
    QTest::mouseClick(image, Qt::LeftButton);
    // The whole picture opens on top of the details dialog, which stays beneath and is on top
    // again after the click below.
    QTRY_COMPARE(m_frame.overlayName(), u"requestPictureDialog"_s);
    auto* whole = m_frame.overlay()->findChild<platform::NetworkImage*>(u"wholePicture"_s);
    QVERIFY(whole);
    QCOMPARE(whole->fit(), platform::NetworkImage::Fit::Contain);
    QTRY_COMPARE(whole->state(), platform::NetworkImage::State::Loaded);
    QTest::mouseClick(whole, Qt::LeftButton);
    QTRY_COMPARE(m_frame.overlayName(), u"requestDetailsDialog"_s);
}

void TstRequestGrid::namelessRequestHasNoTitle()
{
    // Takes away the four requests scripted by init(), so row 0 is the nameless one.
    m_stub.clearScripts();
    m_stub.script(kApi, kRequests,
        StubAnswer::json(showData({ QJsonObject { { u"auto_id"_s, u"77"_s }, { u"status"_s, u"Rejected"_s } } })));
    ViewRequestPage* page = openRequests();
    QVERIFY(page);
    RequestDetailsDialog* dialog = openDetails(page, 0);
    QVERIFY(dialog);
    // Without a form name the title label is not made at all, rather than left empty.
    QVERIFY(!dialog->findChild<QLabel*>(u"requestDetailsTitle"_s));
    for (QLabel* label : dialog->findChildren<QLabel*>())
        QVERIFY(!label->text().contains(u"null"_s));
}

void TstRequestGrid::logoutWhileTheListLoads()
{
    // Each student's reply names them; the first student's comes while the second one is in.
    m_stub.clearScripts();
    // The id of each row is the student's own id, so a row tells whose reply it came from. The
    // first student's answer takes 400 ms and the second's none, which makes them arrive in
    // reverse order.
    m_stub.setHandler(kApi, kRequests, [](const RecordedRequest& r) {
        const QString student = r.value(u"student_id"_s);
        const QJsonObject row { { u"auto_id"_s, student }, { u"form_id"_s, u"3"_s }, { u"status"_s, u"Pending"_s } };
        return delayed(StubAnswer::json(showData({ row })), student == u"10452" ? 400 : 0);
    });
    // Collects the ids at every change, since a wrong row that appears briefly and is replaced
    // would not show in the final list.
    QStringList seen;
    connect(&requestsProvider(), &platform::ChangeNotifier::changed, this, [&seen] {
        for (const SubmittedShowData& r : requestsProvider().requests())
            seen << r.autoId().value_or(QString());
    });
    // Waiting for the load here would let the first reply in before the logout.
    ViewRequestPage* first = openRequests(false);
    QVERIFY(first);
    QTRY_COMPARE(m_stub.requestsTo(kApi, kRequests).size(), 1);
    QVERIFY(requestsProvider().isLoading());
    QVERIFY(first->table()->showsShimmer());
    m_frame.close();
    AppProvider::clearAllProviders();
    // Clearing ends the loading state at once, although the first reply is still on its way.
    QVERIFY(!requestsProvider().isLoading());
    forms::signIn(forms::loginRecord(u"20981"_s));
    QVERIFY(openRequests());
    QTRY_VERIFY(seen.contains(u"20981"_s));
    // The log line proves that the late reply has arrived and was dropped. Only after that does
    // the absence of the first student's id mean anything.
    QTRY_VERIFY(!LogCapture::linesContaining({ u"requests dropped: asked for before the last logout"_s }).isEmpty());
    QVERIFY2(!seen.contains(u"10452"_s), qPrintable(seen.join(u',')));
    QCOMPARE(requestsProvider().requests().size(), 1);
    QCOMPARE(requestsProvider().requests().first().autoId(), std::optional<QString>(u"20981"_s));
}

QTEST_MAIN(TstRequestGrid)
#include "tst_request_grid.moc"
