/*
 * Shows a form whose text, error and busy flag are held by the login provider, so the widgets only
 * mirror that state. A press on the button clears the old message and starts a coroutine that
 * validates the field and awaits the request; meanwhile the provider's change signal runs refresh,
 * which swaps button and spinner and updates the message. The provider outlives the page, which is
 * why the constructor resets its state before building the form. Success opens a dialog whose
 * callback returns to the login.
 */
#include "presentation/screens/forgot_password/forgot_password_page.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "app/constants/app_colors.h"
#include "app/providers/app_provider.h"
#include "app/providers/login_provider.h"
#include "app/routes/app_routes.h"
#include "platform/ui/navigator.h"
#include "platform/ui/positioned.h"
#include "platform/ui/provider_registry.h"
#include "platform/widgets/circular_progress_indicator.h"
#include "presentation/widgets/centered_scroll_column.h"
#include "presentation/widgets/custom_back_pop.h"
#include "presentation/widgets/custom_dialog.h"
#include "presentation/widgets/custom_main_button.h"
#include "presentation/widgets/custom_text_field.h"
#include "presentation/widgets/custom_text_widget.h"
#include "presentation/widgets/decorations.h"
#include "presentation/widgets/sign_in_form.h"

using namespace Qt::StringLiterals;

ForgotPasswordPage::ForgotPasswordPage(QWidget* parent)
    : QWidget(parent)
    , m_provider(AppProvider::registry().of<LoginProvider>())
{
    setObjectName(u"forgotPasswordPage"_s);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, AppColors::white);
    setPalette(p);
    // Every visit starts with an empty field and no message.
    m_provider.initForgotState();

    buildHeader(this, 135, 135);
    buildFooter(this);

    auto* form = new QWidget;
    form->setObjectName(u"forgotForm"_s);
    QVBoxLayout* rows = SignInForm::startColumn(form);

    // Starts from the sign-in form's options and replaces some of them; this has to happen before
    // the field is constructed from them.
    CustomTextField::Options email
        = SignInForm::emailOptions(m_provider.forgotEmailController(), m_provider.forgotEmailFocus());
    email.keyboardType = CustomTextField::KeyboardType::Text;
    // An empty optional means valid. Only empty text is refused, so "abc" goes on to the provider.
    email.validator = [](const QString& text) -> std::optional<QString> {
        if (text.isEmpty())
            return u"Email is required"_s;
        return std::nullopt;
    };
    // Submitting from the keyboard only drops the focus; the request is sent by the button.
    email.onSubmitted = [this](const QString&) { m_provider.forgotEmailFocus().unfocus(); };
    m_email = new CustomTextField(email);
    m_email->setObjectName(u"forgotEmailField"_s);
    rows->addWidget(m_email);
    rows->addWidget(new WindowGap(0.06));

    m_error
        = SignInForm::errorLabel(u"forgotError"_s, [] { return CustomTextWidget::bodyTextNormal(AppColors::red, 13); });
    rows->addWidget(m_error);
    rows->addWidget(new WindowGap(0.06));

    // Button and spinner come inside one slot widget, so the layout gets a single entry while
    // refresh decides which of the two is seen.
    const SignInForm::BusyButton send = SignInForm::busyButton(u"Send"_s, [this] { onSendPressed(); });
    m_send = send.button;
    m_send->setObjectName(u"sendButton"_s);
    m_spinner = send.spinner;
    m_spinner->setObjectName(u"forgotSpinner"_s);
    rows->addWidget(send.slot);

    platform::Positioned::place(
        new CenteredScrollColumn(form, 0.9), this, { .left = 0, .top = 0, .right = 0, .bottom = 0 });
    auto* back = new CustomBackPop;
    back->setObjectName(u"forgotBack"_s);
    platform::Positioned::place(back, this, { .left = 0, .top = 0 });

    // Connected last because refresh dereferences the button, spinner and error label, which must
    // exist by then. The direct call below sets their first state.
    connect(&m_provider, &platform::ChangeNotifier::changed, this, &ForgotPasswordPage::refresh);
    refresh();
}

void ForgotPasswordPage::refresh()
{
    // Exactly one of button and spinner is visible, so the button cannot be clicked a second time
    // while a request runs.
    const bool loading = m_provider.isForgotLoading();
    m_send->setVisible(!loading);
    m_spinner->setVisible(loading);
    m_error->setText(m_provider.forgotErrorMessage());
    // A hidden label takes no room in the layout, so without a message only the two gaps remain
    // between field and button.
    m_error->setVisible(!m_provider.forgotErrorMessage().isEmpty());
}

void ForgotPasswordPage::onSendPressed()
{
    m_provider.forgotEmailFocus().unfocus();
    // A null string counts as empty, so the message of an earlier attempt disappears before the
    // new one starts, even if validation then fails.
    m_provider.setForgotErrorMessage(QString());
    forgotPassword();
}

QCoro::Task<> ForgotPasswordPage::forgotPassword()
{
    // Taken before the wait, so the request uses the address as it stood at the press.
    const QString email = m_provider.forgotEmailController().text();
    if (!m_email->validate())
        co_return;
    QPointer<ForgotPasswordPage> self(this);
    // A local reference lets the code after the wait reach the provider without going through a
    // page that may be gone.
    LoginProvider& provider = m_provider;
    const bool sent = co_await provider.forgotPasswordData(email);
    // An unsuccessful request opens no dialog; the error label shows whatever message the provider
    // holds.
    if (!sent || !self)
        co_return;
    // May run after the page has closed: the field's text is cleared through the provider in
    // either case, while navigation needs the page to find its navigator.
    const std::function<void()> backToLogin = [self, &provider] {
        provider.forgotEmailController().clear();
        if (!self)
            return;
        if (platform::Navigator* nav = platform::Navigator::of(self))
            nav->pushReplacementNamed(AppRoutes::login);
    };
    CustomDialog::show(this,
        u"A link to reset your password has been sent to your registered email address. Please follow the "
        u"instructions in the email to complete the process."_s,
        platform::AlertKind::Success, backToLogin, u"Password Reset Request Sent"_s);
}
