/*
 * Builds the sign-in form over its decorations and carries a sign-in from the button press to the
 * next screen. The fields work on the controllers of the shared LoginProvider, and refresh()
 * copies the provider's state back into the widgets on each change signal. A press goes through
 * onLoginPressed() to login(), which validates, awaits the sign-in and then the device status;
 * handleDeviceStatus() turns that status into a dialog or a move to the dashboard or the policy
 * page. The waits are coroutines, so the page can be destroyed during them, and a QPointer is
 * checked before its members are used again.
 */
#include "presentation/screens/login/login_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/constants/app_colors.h"
#include "app/providers/app_provider.h"
#include "app/providers/login_provider.h"
#include "app/routes/app_routes.h"
#include "build_settings.h"
#include "core/data/shared_preferences_provider.h"
#include "core/utils/app_version.h"
#include "core/utils/string_utils.h"
#include "platform/engine/bench_mark.h"
#include "platform/storage/protected_store.h"
#include "platform/ui/navigator.h"
#include "platform/ui/positioned.h"
#include "platform/ui/provider_registry.h"
#include "platform/ui/snack_bar.h"
#include "platform/widgets/circular_progress_indicator.h"
#include "platform/widgets/material_icons.h"
#include "platform/widgets/update_prompt.h"
#include "presentation/widgets/centered_scroll_column.h"
#include "app/providers/checkbox_provider.h"
#include "presentation/widgets/custom_check_box.h"
#include "presentation/widgets/custom_dialog.h"
#include "presentation/widgets/custom_main_button.h"
#include "presentation/widgets/custom_password_field.h"
#include "presentation/widgets/custom_text_field.h"
#include "presentation/widgets/custom_text_widget.h"
#include "presentation/widgets/decorations.h"
#include "presentation/widgets/exit_on_back.h"
#include "presentation/widgets/sign_in_form.h"

using namespace Qt::StringLiterals;

namespace {

const QString kVersionPrefix = u"Version-"_s;
const QString kNothingRemembered
    = u"The system keyring is not available, so nothing will be remembered after the app closes."_s;

QWidget* centredRow(QWidget* child)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child, 0, Qt::AlignCenter);
    return row;
}

}

LoginPage::LoginPage(QWidget* parent)
    : QWidget(parent)
    , m_provider(AppProvider::registry().of<LoginProvider>())
{
    setObjectName(u"loginPage"_s);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, AppColors::white);
    setPalette(p);

    // The callback captures the page, so the tick provider is made a child of the page and is
    // destroyed together with it.
    m_checkboxes = new CheckboxProvider([this](bool ticked) { onRememberMeChanged(ticked); });
    m_checkboxes->setParent(this);

    // The page inside the update prompt: decorations behind the centred form.
    auto* stack = new QWidget;
    stack->setObjectName(u"loginStack"_s);
    buildHeader(stack, 200, 200);
    buildFooter(stack);

    auto* form = new QWidget;
    form->setObjectName(u"loginForm"_s);
    QVBoxLayout* rows = SignInForm::startColumn(form);

    CustomTextField::Options email = SignInForm::emailOptions(m_provider.emailController(), m_provider.emailFocus());
    email.keyboardType = CustomTextField::KeyboardType::Email;
    // A validator returns the message to show, or nullopt when the text passes. Only emptiness is
    // checked here: three blanks are refused, while "abc" passes and is left for the sign-in to
    // judge.
    email.validator = [](const QString& text) -> std::optional<QString> {
        if (text.trimmed().isEmpty())
            return u"Please enter your email address"_s;
        return std::nullopt;
    };
    email.onSubmitted = [this](const QString&) { m_provider.passwordFocus().requestFocus(); };
    m_email = new CustomTextField(email);
    m_email->setObjectName(u"emailField"_s);
    rows->addWidget(m_email);
    rows->addWidget(new WindowGap(0.03));

    CustomPasswordField::Options password;
    password.labelText = u"Password"_s;
    password.hintText = u"Enter your password"_s;
    password.prefixIcon = platform::MaterialIcons::lockOutline;
    password.color = AppColors::primaryColor;
    password.controller = &m_provider.passwordController();
    password.focusNode = &m_provider.passwordFocus();
    password.inputFilters = { &removeSpaces };
    password.obscureText = m_provider.obscurePassword();
    password.onToggle = [this] { m_provider.toggleNewPasswordVisibility(); };
    password.validator = [](const QString& text) -> std::optional<QString> {
        if (text.isEmpty())
            return u"Please enter your password"_s;
        return std::nullopt;
    };
    // Enter in the password field signs in, as the button does.
    password.onSubmitted = [this](const QString&) {
        // The button is hidden while a sign-in runs, but Enter can still reach this handler, so
        // the check keeps a second login() from starting beside the first.
        if (!m_provider.isLoading())
            onLoginPressed();
    };
    m_password = new CustomPasswordField(password);
    m_password->setObjectName(u"passwordField"_s);
    // The provider keeps the outcome of the password's check (Remember Me stores nothing while
    // the field shows its message).
    connect(m_password, &LineInputField::validated, this,
        [this](const QString& text, bool) { m_provider.setPassword(text); });
    rows->addWidget(m_password);
    rows->addWidget(new WindowGap(0.01));

    auto* rememberRow = new QWidget;
    auto* remember = new QHBoxLayout(rememberRow);
    remember->setContentsMargins(0, 0, 0, 0);
    m_rememberMe
        = new CustomCheckBox(CustomCheckBox::loginKey, u"Remember Me"_s, m_provider.rememberMe(), {}, m_checkboxes);
    m_rememberMe->setObjectName(u"rememberMeBox"_s);
    remember->addWidget(m_rememberMe);
    remember->addStretch(1);
    m_forgotLink = new QPushButton(u"Forget Password?"_s);
    m_forgotLink->setObjectName(u"forgotPasswordLink"_s);
    m_forgotLink->setCursor(Qt::PointingHandCursor);
    m_forgotLink->setFlat(true);
    m_forgotLink->setStyleSheet(u"QPushButton { border: none; background: transparent; padding: 2px; }"_s);
    platform::applyScaledStyle(m_forgotLink, [] { return CustomTextWidget::bodyTextNormal(AppColors::txtBtnColor); });
    connect(m_forgotLink, &QPushButton::clicked, this, [this] {
        if (platform::Navigator* nav = platform::Navigator::of(this))
            nav->pushNamed(AppRoutes::forgotPassword);
    });
    remember->addWidget(m_forgotLink);
    rows->addWidget(rememberRow);
    rows->addWidget(new WindowGap(0.01));

    m_error = SignInForm::errorLabel(u"loginError"_s, [] { return CustomTextWidget::bodyTextNormal(AppColors::red); });
    rows->addWidget(m_error);
    // While the system keyring keeps a call waiting (behind its unlock prompt, say), the form
    // says why nothing happens.
    m_keyringWait = SignInForm::errorLabel(
        u"keyringWait"_s, [] { return CustomTextWidget::bodyTextNormal(AppColors::blackPearl); });
    // The text stays the same for the life of the page; refresh() only shows or hides the label.
    m_keyringWait->setText(u"Waiting for the system keyring\u2026"_s);
    rows->addWidget(m_keyringWait);
    rows->addWidget(new WindowGap(0.06));

    // The button and the spinner come together in one slot of the form, and refresh() shows
    // exactly one of the two.
    const SignInForm::BusyButton login = SignInForm::busyButton(u"Login"_s, [this] { onLoginPressed(); });
    m_loginButton = login.button;
    m_loginButton->setObjectName(u"loginButton"_s);
    m_spinner = login.spinner;
    m_spinner->setObjectName(u"loginSpinner"_s);
    rows->addWidget(login.slot);
    rows->addWidget(new WindowGap(0.06));

    m_version = new QLabel(kVersionPrefix + u"Loading..."_s);
    m_version->setObjectName(u"versionLabel"_s);
    platform::applyScaledStyle(m_version, [] { return CustomTextWidget::bodyTextBold(AppColors::blackPearl, 14); });
    rows->addWidget(centredRow(m_version));

    // Placed after the header and footer because Qt stacks later siblings above earlier ones; the
    // other order would let the decorations cover the form.
    platform::Positioned::place(
        new CenteredScrollColumn(form, 0.9), stack, { .left = 0, .top = 0, .right = 0, .bottom = 0 });

    platform::UpdatePrompt::Options update;
    update.feedUrl = QUrl(BuildSettings::RELEASE_FEED_URL());
    update.appName = u"Velmora Student Portal"_s;
    update.currentVersion = BuildSettings::versionName();
    update.accentColor = AppColors::primaryColor;
    m_updatePrompt = new platform::UpdatePrompt(stack, update);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(m_updatePrompt);

    // Three sources feed one refresh(): the provider, the tick provider and the keyring's waiting
    // state. Each connection names the page as its receiver, so Qt drops it when the page is
    // destroyed.
    connect(&m_provider, &platform::ChangeNotifier::changed, this, &LoginPage::refresh);
    connect(m_checkboxes, &platform::ChangeNotifier::changed, this, &LoginPage::refresh);
    platform::ProtectedStore& keyring = platform::ProtectedStore::instance();
    connect(&keyring, &platform::ProtectedStore::waitingChanged, this, &LoginPage::refresh);
    connect(&keyring, &platform::ProtectedStore::unavailable, this, &LoginPage::tellIfNothingIsRemembered);
    // State that the provider already holds sends no signal to a new page, so the first refresh is
    // called by hand. It must follow the creation of the widgets, since refresh() uses their
    // pointers unchecked.
    refresh();
    refuseBackNavigation(this);
    showVersion();
}

LoginPage::~LoginPage() = default;

void LoginPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    platform::benchMark("login_page_shown");
    m_provider.readDeviceDetailsAhead();
    // A keyring failure reported while the page was hidden was not told, so it is checked again at
    // every show.
    tellIfNothingIsRemembered();
}

void LoginPage::tellIfNothingIsRemembered()
{
    // Returns early once the student has been told, while the page is hidden, or when the store is
    // available. A hidden page leaves the flag unset, so the message is still due at the next
    // show.
    if (m_provider.toldNothingRemembered() || !isVisible() || platform::ProtectedStore::instance().isAvailable())
        return;
    m_provider.setToldNothingRemembered();
    platform::SnackBarOptions options;
    options.message = kNothingRemembered;
    options.textStyle.color = AppColors::white;
    options.durationMs = 6000;
    platform::SnackBar::show(this, options);
}

void LoginPage::refresh()
{
    const bool loading = m_provider.isLoading();
    m_loginButton->setVisible(!loading);
    m_spinner->setVisible(loading);
    m_error->setText(m_provider.errorMessage());
    m_error->setVisible(!m_provider.errorMessage().isEmpty());
    m_keyringWait->setVisible(platform::ProtectedStore::instance().isWaiting());
    m_password->setObscureText(m_provider.obscurePassword());
    // Either source is enough to tick the box: with no tick in m_checkboxes but a remembered
    // choice in the provider, it shows as ticked. It clears only when both say no, so an untick
    // must also reach the provider, as onRememberMeChanged() sees to.
    m_rememberMe->setValue(m_checkboxes->isChecked(CustomCheckBox::loginKey) || m_provider.rememberMe());
}

void LoginPage::onLoginPressed()
{
    m_provider.emailFocus().unfocus();
    m_provider.passwordFocus().unfocus();
    // Clears the message of the last attempt, so that it does not stay beside the new one's
    // spinner.
    m_provider.setErrorMessage(QString());
    login();
}

void LoginPage::onRememberMeChanged(bool ticked)
{
    // Remember Me holds the tick before the credentials are stored or forgotten by it.
    m_provider.setRememberMe(ticked);
    if (ticked)
        m_provider.saveCredentials();
    else
        m_provider.clearCredentials();
}

QCoro::Task<> LoginPage::login()
{
    // Both fields show their message, not only the first that fails.
    const bool emailValid = m_email->validate();
    const bool passwordValid = m_password->validate();
    if (!emailValid || !passwordValid)
        co_return;
    platform::benchMark("sign_in_submitted");
    // The page may be destroyed during either wait. After a wait its members are touched only once
    // self has been checked, while the provider is reached through a local reference that does not
    // need the page.
    QPointer<LoginPage> self(this);
    LoginProvider& provider = m_provider;
    // Only the name is trimmed: " a@b " is sent as "a@b", while the password goes exactly as the
    // controller holds it. Both copies live in the coroutine's frame and so last through the wait.
    const QString username = provider.emailController().text().trimmed();
    const QString password = provider.passwordController().text();
    const bool signedIn = co_await provider.login(username, password);
    platform::benchMark("sign_in_answered");
    if (!self)
        co_return;
    if (!signedIn) {
        showLoginError();
        co_return;
    }
    const std::optional<QString> status = co_await provider.checkDeviceDetails();
    platform::benchMark("device_checked");
    // An absent status ends the sequence with the student still on this page; no dialog is opened
    // from here.
    if (!self || !status)
        co_return;
    handleDeviceStatus(*status);
}

// The comparison is exact and case-sensitive, so "approved" goes on while "Approved" falls through
// to the unknown-status dialog. A new or still processing device is let through just as an
// approved one is; denied, blocked and unrecognised values stop here.
void LoginPage::handleDeviceStatus(const QString& status)
{
    if (status == u"new"_s || status == u"processing"_s || status == u"approved"_s)
        verifyPolicyAndNavigate();
    else if (status == u"denied"_s)
        showStatusDialog(u"Your device is denied, kindly contact registration department."_s, u"Device Denied"_s);
    else if (status == u"blocked"_s)
        showStatusDialog(u"Your device is blocked, kindly contact IT software department."_s, u"Device Blocked"_s);
    else
        showStatusDialog(u"The device status is unknown."_s, u"Unknown Status"_s);
}

void LoginPage::verifyPolicyAndNavigate()
{
    if (m_provider.hasAcceptedPolicies()) {
        navigateToDashboard();
        return;
    }
    // Pushed rather than replaced, so the login stays below the policy page in the navigator; the
    // dashboard, by contrast, takes the login's place.
    if (platform::Navigator* nav = platform::Navigator::of(this))
        nav->pushNamed(AppRoutes::codeOfConduct);
}

QCoro::Task<> LoginPage::navigateToDashboard()
{
    QPointer<LoginPage> self(this);
    const std::function<void()> openDashboard = [self] {
        if (!self)
            return;
        if (platform::Navigator* nav = platform::Navigator::of(self))
            nav->pushReplacementNamed(AppRoutes::dashboard);
    };
    // openDashboard is a local of this coroutine, so it stays alive until the awaited save has
    // finished.
    QCoro::Task<> saving = AppProvider::registry().of<SharedPreferencesProvider>().saveLoginState(openDashboard);
    co_await std::move(saving);
}

void LoginPage::showStatusDialog(const QString& message, const QString& title)
{
    CustomDialog::show(this, message, platform::AlertKind::Info, {}, title);
}

void LoginPage::showLoginError()
{
    platform::SnackBarOptions options;
    options.message = u"Contact IT department for assistance"_s;
    options.textStyle.color = AppColors::white;
    options.durationMs = 4000;
    platform::SnackBar::show(this, options);
}

// The label is written only if the page still exists after the wait: for "1.2.3" it then reads
// "Version-1.2.3".
QCoro::Task<> LoginPage::showVersion()
{
    QPointer<LoginPage> self(this);
    const QString version = co_await getAppVersion();
    if (self)
        m_version->setText(kVersionPrefix + version);
}
