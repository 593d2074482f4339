#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

#include "app/providers/profile_provider.h"
#include "app/routes/app_routes.h"
#include "demo_forms_support.h"
#include "focus_walk.h"
#include "presentation/screens/career/resume_builder/resume_builder_screen.h"
#include "presentation/screens/career/resume_builder/resume_options_dialog.h"
#include "presentation/screens/dashboard/pages/profile/change_password_dialog.h"
#include "presentation/screens/dashboard/pages/profile/profile_page.h"
#include "presentation/screens/dashboard/pages/settings/settings_page.h"
#include "presentation/screens/dashboard/pages/vle/webview_classes/http_auth_dialog.h"
#include "presentation/screens/dashboard/pages/vle/webview_classes/web_view_questions.h"
#include "presentation/screens/login/login_page.h"
#include "presentation/widgets/custom_dialog.h"
#include "presentation/widgets/custom_password_field.h"
#include "presentation/widgets/custom_text_field.h"
#include "platform/ui/activation_keys.h"
#include "platform/ui/focus_ring.h"
#include "platform/ui/focus_traversal.h"
#include "screen_capture.h"

using namespace Qt::StringLiterals;

namespace {

const QSize kWindow(1280, 720);

// The dialog kinds of the program, each opened from a button of a page.
enum class Kind { Logout, Message, DismissibleMessage, Unsaved, ExitApp, Question, HttpLogin, ChangePassword, Options };

void openDialog(Kind kind, QWidget* context)
{
    switch (kind) {
    case Kind::Logout:
        CustomDialog::showLogoutDialog(context);
        break;
    case Kind::Message:
        CustomDialog::show(
            context, u"The profile could not be loaded."_s, platform::AlertKind::Error, {}, u"Profile Error"_s);
        break;
    case Kind::DismissibleMessage:
        CustomDialog::show(context, u"Your request has been sent."_s, platform::AlertKind::Success, {},
            u"Submission Successful"_s, true);
        break;
    case Kind::Unsaved:
        CustomDialog::showUnsavedChangesDialog(context);
        break;
    case Kind::ExitApp:
        CustomDialog::showLogoutExitApp(context);
        break;
    case Kind::Question:
        WebViewQuestions::askYesNo(context, u"Open the link?"_s, u"The page asks to open another site."_s, u"ask"_s);
        break;
    case Kind::HttpLogin: {
        auto typed = std::make_shared<HttpAuthDialog::Typed>();
        platform::DialogOptions options;
        options.name = u"httpAuthRoute"_s;
        platform::showDialog(
            context, [typed] { return new HttpAuthDialog(u"intranet.example"_s, typed); }, options);
        break;
    }
    case Kind::ChangePassword:
        ChangePasswordDialog::show(context);
        break;
    case Kind::Options: {
        platform::DialogOptions options;
        options.name = u"resumeOptions"_s;
        platform::showDialog(context, buildResumeOptionsDialog, options);
        break;
    }
    }
}

// A page with the button that opens the dialog and a field that lies behind it.
class OpenerPage final : public QWidget {
public:
    explicit OpenerPage(Kind kind)
    {
        setObjectName(u"openerPage"_s);
        auto* column = new QVBoxLayout(this);
        behind = new QLineEdit(this);
        behind->setObjectName(u"behind"_s);
        column->addWidget(behind);
        opener = new QPushButton(u"Open"_s, this);
        opener->setObjectName(u"opener"_s);
        column->addWidget(opener);
        // A browser tab's own navigator below its toolbar (the field above): the tab's log-in
        // dialog goes on it, not over the whole window.
        inner = new platform::Navigator(this);
        inner->setObjectName(u"tabNavigator"_s);
        inner->setMinimumHeight(400);
        column->addWidget(inner, 1);
        inner->push(std::make_unique<platform::Route>([] {
            auto* tab = new QWidget;
            tab->setObjectName(u"tabPage"_s);
            return tab;
        }));
        connect(opener, &QPushButton::clicked, this, [this, kind] {
            QWidget* tab = inner->currentRoute()->widget();
            openDialog(kind, kind == Kind::HttpLogin ? tab : this);
        });
    }

    QLineEdit* behind = nullptr;
    QPushButton* opener = nullptr;
    platform::Navigator* inner = nullptr;
};

// Whether the focus is on the widget named `name` or inside it (an input's editor in its field).
bool focusIn(const QString& name)
{
    for (const QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (w->objectName() == name)
            return true;
    return false;
}

QString focusName()
{
    const QWidget* w = QApplication::focusWidget();
    return w ? QString::fromLatin1(w->metaObject()->className()) + u' ' + w->objectName() : u"nothing"_s;
}

}

// The program without the mouse: every dialog answered with Enter and dismissed with Escape, a
// walk with Tab over the screens (each stop in the screen, visible and marked, read from the
// screen) and the focus staying where the student is while work runs.
class TstKeyboard final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void dialogs_data();
    void dialogs();
    void screensWalk_data();
    void screensWalk();
    void failedLoginKeepsTheEmailAsTyped();
    void failedPasswordChangeKeepsTheDialog();
    void requestsTakeKeys();
    void failedSaveKeepsThePlace();
    void logoutFromSettings();

private:
    template <typename Page> Page* push()
    {
        m_frame.nav->push(std::make_unique<platform::Route>([] { return new Page; }));
        return qobject_cast<Page*>(m_frame.nav->currentRoute()->widget());
    }
    platform::DialogOverlay* waitForDialog() const
    {
        platform::DialogOverlay* found = nullptr;
        (void)QTest::qWaitFor(
            [&] {
                found = platform::DialogOverlay::topmost(m_frame.window.get());
                return found != nullptr;
            },
            5000);
        return found;
    }
    static void press(int key)
    {
        QWidget* target = QApplication::focusWidget();
        QVERIFY(target);
        QTest::keyClick(target, Qt::Key(key));
    }

    std::unique_ptr<DemoBackend> m_backend;
    forms::Frame m_frame;
};

void TstKeyboard::initTestCase()
{
    qputenv("VELMORA_RELEASE_FEED_URL", "");
    m_backend = forms::startSignedInDemo();
    QVERIFY(m_backend);
}

void TstKeyboard::init()
{
    QVERIFY(signInAtDemoBackend().contains(u"token"_s));
    forms::freshProviders();
    m_frame.open(kWindow);
    // The keys of the app frame.
    new platform::ReadingOrderFocus(m_frame.window.get());
    new platform::ActivationKeys(m_frame.window.get());
    new platform::FocusRing(m_frame.window.get());
    QVERIFY(QTest::qWaitForWindowActive(m_frame.window.get()));
}

void TstKeyboard::cleanup()
{
    m_frame.close();
    forms::freshProviders();
}

void TstKeyboard::dialogs_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("focused"); // what has the focus when it comes
    QTest::addColumn<int>("enters"); // Enters that answer it from there; 0: not tried (it ends the app)
    QTest::addColumn<bool>("escapeCloses");
    QTest::newRow("Logout") << int(Kind::Logout) << u"alertDialogOk"_s << 1 << true;
    QTest::newRow("Profile Error (OK only)") << int(Kind::Message) << u"alertDialogOk"_s << 1 << false;
    QTest::newRow("Submission Successful (closes outside)")
        << int(Kind::DismissibleMessage) << u"alertDialogOk"_s << 1 << true;
    QTest::newRow("Unsaved Changes: Cancel, the safe one") << int(Kind::Unsaved) << u"unsavedCancel"_s << 1 << true;
    QTest::newRow("Exit App") << int(Kind::ExitApp) << u"alertDialogOk"_s << 0 << true;
    QTest::newRow("yes/no question: No") << int(Kind::Question) << u"askNo"_s << 1 << true;
    QTest::newRow("browser log-in over its tab: the user name")
        << int(Kind::HttpLogin) << u"httpAuthUserName"_s << 2 << true;
    QTest::newRow("change password: the first field")
        << int(Kind::ChangePassword) << u"currentPasswordField"_s << 0 << false;
    QTest::newRow("resume options: the first row") << int(Kind::Options) << u"saveOption"_s << 1 << true;
}

void TstKeyboard::dialogs()
{
    QFETCH(int, kind);
    QFETCH(QString, focused);
    QFETCH(int, enters);
    QFETCH(bool, escapeCloses);

    auto* page = new OpenerPage(Kind(kind));
    m_frame.nav->push(std::make_unique<platform::Route>([page] { return page; }));
    QTRY_VERIFY(page->isVisible());
    const auto open = [&]() -> platform::DialogOverlay* {
        page->opener->setFocus(Qt::TabFocusReason);
        QTest::keyClick(page->opener, Qt::Key_Return);
        return waitForDialog();
    };

    // It comes with its default control focused and marked; Tab stays inside it.
    platform::DialogOverlay* dialog = open();
    QVERIFY(dialog);
    QTRY_VERIFY2(focusIn(focused), qPrintable(focusName()));
    QVERIFY2(focuswalk::checkFocused(dialog).isEmpty(), qPrintable(focuswalk::checkFocused(dialog)));
    const focuswalk::Walk walk = focuswalk::walk(dialog, 20);
    QVERIFY2(walk.problems.isEmpty(), qPrintable(walk.problems.join(u'\n')));
    QVERIFY(walk.stops.size() >= 1);
    QVERIFY2(focusIn(focused), qPrintable(focusName())); // round and back to it

    // Nothing behind it takes the focus.
    page->behind->setFocus(Qt::OtherFocusReason);
    QVERIFY2(focusIn(focused), qPrintable(focusName()));

    // Escape does what the dialog's back does; the focus goes back to the button that opened it.
    press(Qt::Key_Escape);
    if (escapeCloses) {
        QTRY_VERIFY(!platform::DialogOverlay::topmost(m_frame.window.get()));
        QTRY_COMPARE(QApplication::focusWidget(), page->opener);
    } else {
        QTest::qWait(0);
        QCOMPARE(platform::DialogOverlay::topmost(m_frame.window.get()), dialog);
        QVERIFY2(focusIn(focused), qPrintable(focusName()));
        dialog->dismiss();
        QTRY_COMPARE(QApplication::focusWidget(), page->opener);
    }

    // Enter answers it with the focused choice.
    if (enters == 0)
        return;
    dialog = open();
    QVERIFY(dialog);
    QTRY_VERIFY2(focusIn(focused), qPrintable(focusName()));
    for (int i = 0; i < enters; ++i)
        press(Qt::Key_Return);
    QTRY_VERIFY(!platform::DialogOverlay::topmost(m_frame.window.get()));
    if (Kind(kind) == Kind::Logout)
        QTRY_VERIFY(qobject_cast<LoginPage*>(m_frame.nav->currentRoute()->widget()));
    else
        QTRY_COMPARE(QApplication::focusWidget(), page->opener);
}

void TstKeyboard::screensWalk_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QStringList>("reached"); // stops that the walk must pass, by name
    QTest::newRow("login") << u"login"_s << QStringList { u"emailField"_s, u"passwordField"_s, u"loginButton"_s };
    QTest::newRow("profile") << u"profile"_s << QStringList();
    QTest::newRow("settings") << u"settings"_s << QStringList();
    QTest::newRow("a request form") << u"form"_s << QStringList();
    QTest::newRow("resume wizard") << u"resume"_s << QStringList();
}

void TstKeyboard::screensWalk()
{
    QFETCH(QString, screen);
    QFETCH(QStringList, reached);
    QWidget* page = nullptr;
    if (screen == u"login")
        page = push<LoginPage>();
    else if (screen == u"profile")
        page = push<ProfilePage>();
    else if (screen == u"settings")
        page = push<SettingsPage>();
    else if (screen == u"resume")
        page = push<ResumeBuilderScreen>();
    else
        page = forms::openDemoForm(m_frame, *m_backend, u"8"_s);
    QVERIFY(page);
    QTRY_VERIFY(page->isVisible());
    if (auto* wizard = qobject_cast<ResumeBuilderScreen*>(page))
        QTRY_VERIFY_WITH_TIMEOUT(wizard->isLoaded(), 10000);
    if (screen == u"form")
        QTRY_VERIFY_WITH_TIMEOUT(!forms::formRequests().isLoading(), 10000);
    QTest::qWait(0);

    const focuswalk::Walk forwards = focuswalk::walk(page);
    QVERIFY2(forwards.problems.isEmpty(), qPrintable(forwards.problems.join(u'\n')));
    QVERIFY(forwards.stops.size() >= 2);
    for (const QString& name : reached)
        QVERIFY2(forwards.reached(name), qPrintable(forwards.names().join(u", ")));
    // And back with Shift+Tab.
    const focuswalk::Walk backwards = focuswalk::walk(page, 60, true);
    QVERIFY2(backwards.problems.isEmpty(), qPrintable(backwards.problems.join(u'\n')));
}

void TstKeyboard::failedLoginKeepsTheEmailAsTyped()
{
    auto* page = push<LoginPage>();
    QTRY_VERIFY(page->isVisible());
    QLineEdit* email = page->emailField()->editor();
    QLineEdit* password = page->passwordField()->editor();
    email->setFocus(Qt::TabFocusReason);
    const QString typed = QString::fromLatin1(DemoBackend::demoEmail);
    QTest::keyClicks(email, typed);
    password->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(password, u"not-the-password"_s);
    // Tab on to the button and press it with Enter.
    for (int i = 0; i < 10 && QApplication::focusWidget() != page->loginButton(); ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), page->loginButton());
    QTest::keyClick(page->loginButton(), Qt::Key_Return);
    QVERIFY(!page->loginButton()->isVisible());
    // While it works the spinner holds the focus, not the e-mail field.
    QVERIFY(!email->hasFocus());
    QTRY_VERIFY_WITH_TIMEOUT(page->loginButton()->isVisible(), 10000);
    auto* error = page->findChild<QLabel*>(u"loginError"_s);
    QTRY_VERIFY(error->isVisible());

    // The button has the focus back; the e-mail field is as typed, not selected for overwriting.
    QTRY_COMPARE(QApplication::focusWidget(), page->loginButton());
    QCOMPARE(email->text(), typed);
    QVERIFY(!email->hasSelectedText());
    QVERIFY2(focuswalk::checkFocused(page).isEmpty(), qPrintable(focuswalk::checkFocused(page)));
    QVERIFY(screen::saveScreenshot(*page->loginButton(), u"keyboard/failed-login"_s));

    // Shift+Tab back to the password and typing there leaves the e-mail alone.
    for (int i = 0; i < 10 && QApplication::focusWidget() != password; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), password);
    QTest::keyClicks(password, u"x"_s);
    QCOMPARE(email->text(), typed);
}

void TstKeyboard::failedPasswordChangeKeepsTheDialog()
{
    auto* page = push<ProfilePage>();
    QTRY_VERIFY(page->isVisible());
    ChangePasswordDialog::show(page);
    platform::DialogOverlay* dialog = waitForDialog();
    QVERIFY(dialog);
    auto* dialogWidget = dialog->findChild<ChangePasswordDialog*>();
    QVERIFY(dialogWidget);
    QTRY_VERIFY(dialogWidget->currentField()->editor()->hasFocus());
    QTest::keyClicks(QApplication::focusWidget(), u"wrong-one"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), u"fresh1"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), u"fresh1"_s);
    auto* change = dialog->findChild<QPushButton*>(u"changePasswordButton"_s);
    for (int i = 0; i < 10 && QApplication::focusWidget() != change; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), change);
    const int before = int(m_backend->stub().requests().size());
    QTest::keyClick(change, Qt::Key_Return);
    auto* message = dialog->findChild<QLabel*>(u"changePasswordMessage"_s);
    QTRY_VERIFY_WITH_TIMEOUT(message->isVisible() && change->isVisible(), 10000);

    // The dialog is still up with the focus on its send button: Enter sends again, it does not
    // cancel.
    QTRY_COMPARE(QApplication::focusWidget(), change);
    QCOMPARE(platform::DialogOverlay::topmost(m_frame.window.get()), dialog);
    QTest::keyClick(change, Qt::Key_Return);
    QTRY_VERIFY(m_backend->stub().requests().size() >= before + 2);
    QTRY_VERIFY_WITH_TIMEOUT(change->isVisible(), 10000);
    QCOMPARE(platform::DialogOverlay::topmost(m_frame.window.get()), dialog);
}

void TstKeyboard::requestsTakeKeys()
{
    m_frame.nav->pushNamed(AppRoutes::viewRequestPage);
    auto* list = qobject_cast<QAbstractItemView*>(m_frame.window->findChild<QWidget*>(u"requestsList"_s));
    QVERIFY(list);
    // On opening, once the rows are there, they have the keys: Enter opens the current one.
    QTRY_VERIFY_WITH_TIMEOUT(list->isVisible() && list->model()->rowCount() > 0, 10000);
    QTRY_COMPARE(QApplication::focusWidget(), list);
    QVERIFY(list->currentIndex().isValid());
    QTest::keyClick(list, Qt::Key_Return);
    platform::DialogOverlay* details = waitForDialog();
    QVERIFY(details);
    press(Qt::Key_Escape);
    QTRY_VERIFY(!platform::DialogOverlay::topmost(m_frame.window.get()));
    // And again after the details closed.
    QTRY_COMPARE(QApplication::focusWidget(), list);
    QTest::keyClick(list, Qt::Key_Return);
    QVERIFY(waitForDialog());
}

void TstKeyboard::logoutFromSettings()
{
    // The settings page's Logout row, reached with Tab and pressed with Enter: the question comes
    // with "Ok" focused and marked; Escape leaves it and the focus is on the row again.
    auto* page = push<SettingsPage>();
    QTRY_VERIFY(page->isVisible());
    auto* row = page->findChild<QWidget*>(u"logoutRow"_s);
    QVERIFY(row);
    for (int i = 0; i < 20 && QApplication::focusWidget() != row; ++i)
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : page, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), row);
    QTest::keyClick(row, Qt::Key_Return);
    platform::DialogOverlay* dialog = waitForDialog();
    QVERIFY(dialog);
    QTRY_VERIFY2(focusIn(u"alertDialogOk"_s), qPrintable(focusName()));
    QVERIFY2(focuswalk::checkFocused(dialog).isEmpty(), qPrintable(focuswalk::checkFocused(dialog)));
    QVERIFY(screen::saveScreenshot(*dialog, u"keyboard/logout-dialog"_s));
    press(Qt::Key_Escape);
    QTRY_VERIFY(!platform::DialogOverlay::topmost(m_frame.window.get()));
    QTRY_COMPARE(QApplication::focusWidget(), row);
}

void TstKeyboard::failedSaveKeepsThePlace()
{
    // "Save & Next" pressed from the keyboard at the foot of a scrolled step: a failed save leaves
    // the focus on the button and the form where it was, not at its first field at the top.
    auto* wizard = push<ResumeBuilderScreen>();
    QTRY_VERIFY_WITH_TIMEOUT(wizard->isLoaded(), 10000);
    m_frame.window->resize(1280, 620);
    auto* next = wizard->findChild<QAbstractButton*>(u"nextButton"_s);
    QVERIFY(next);
    QTRY_VERIFY(next->isVisible());
    next->setFocus(Qt::TabFocusReason);
    QScrollArea* area = nullptr;
    for (QWidget* w = next->parentWidget(); w && !area; w = w->parentWidget())
        area = qobject_cast<QScrollArea*>(w);
    QVERIFY(area);
    area->ensureWidgetVisible(next);
    const int scrolled = area->verticalScrollBar()->value();
    QVERIFY(scrolled > 0);
    m_backend->stub().script(
        u"vle_apis.php"_s, u"insert_profile_info"_s, StubAnswer::json(QJsonObject { { u"status"_s, u"error"_s } }), 1);
    QTest::keyClick(next, Qt::Key_Return);
    auto& profiles = AppProvider::registry().of<ProfileProvider>();
    QTRY_VERIFY(profiles.isLoading());
    QTRY_VERIFY_WITH_TIMEOUT(!profiles.isLoading(), 10000);
    QTRY_COMPARE(QApplication::focusWidget(), next);
    QCOMPARE(area->verticalScrollBar()->value(), scrolled);
}

QTEST_MAIN(TstKeyboard)
#include "tst_keyboard.moc"
