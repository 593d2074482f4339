/*
 * Shows the change-password form and passes input and state between its widgets and
 * PasswordProvider. The provider holds the texts, the visibility flags, the message and the
 * loading state; each change it reports runs refresh(), which copies that state into the widgets.
 * Pressing the change button validates the three fields and hands over to the provider, whose
 * passwordChanged signal leads to a success dialog that clears the fields and logs out. Cancel
 * clears the fields, cancels the change and dismisses the overlay.
 */
#include "presentation/screens/dashboard/pages/profile/change_password_dialog.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/constants/app_colors.h"
#include "app/providers/app_provider.h"
#include "app/providers/password_provider.h"
#include "core/utils/string_utils.h"
#include "platform/ui/busy_focus.h"
#include "platform/ui/dialog_route.h"
#include "platform/ui/provider_registry.h"
#include "platform/ui/screen_util.h"
#include "platform/widgets/animated_alert_dialog.h"
#include "platform/widgets/circular_progress_indicator.h"
#include "platform/widgets/material_icons.h"
#include "presentation/widgets/centered_scroll_column.h"
#include "presentation/widgets/custom_dialog.h"
#include "presentation/widgets/custom_password_field.h"
#include "presentation/widgets/custom_text_widget.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kButtonHeight = 50;
constexpr int kMessagePixels = 16;

// All three texts are QStrings, so the compiler won't notice a swapped order: object name first,
// then label, then hint.
struct FieldSpec {
    QString name;
    QString label;
    QString hint;
};

}

ChangePasswordDialog::ChangePasswordDialog(PasswordProvider& provider, QWidget* parent)
    : QWidget(parent)
    , m_provider(provider)
{
    setObjectName(u"changePasswordDialog"_s);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* heading = new QLabel(u"Change Password"_s, this);
    heading->setObjectName(u"changePasswordHeading"_s);
    CustomTextWidget::bodyTextNormal(Qt::black, 10).applyTo(heading);
    column->addWidget(heading);
    column->addSpacing(8);

    PasswordProvider* const owner = &provider;
    // Builds one field, appends it and a gap to the column, and returns it. The member pointers
    // let the three fields share this code while each keeps its own toggle and validator.
    // Capturing by reference works because the lambda is called only inside this constructor; the
    // callbacks stored in the options live longer and therefore copy their pointers.
    auto field = [&](const FieldSpec& spec, platform::TextEditingController* controller, platform::FocusNode* focus,
                     bool obscure, void (PasswordProvider::*toggle)(),
                     std::optional<QString> (PasswordProvider::*validate)(const QString&) const) {
        CustomPasswordField::Options o;
        o.labelText = spec.label;
        o.hintText = spec.hint;
        o.prefixIcon = platform::MaterialIcons::lock;
        o.color = AppColors::primaryColor;
        // The text lives in the provider's controller and not in this form, which is why both
        // Cancel and the success dialog's action call clearTextFields().
        o.controller = controller;
        o.focusNode = focus;
        o.inputFilters = { &removeSpaces };
        // Only the starting state. A later toggle flips the flag in the provider, and refresh()
        // brings the new value back to the field.
        o.obscureText = obscure;
        // The provider by value, not `this`: g++ 12 under ASan left a `this` captured here uninitialised.
        o.onToggle = [owner, toggle] { (owner->*toggle)(); };
        o.validator = [owner, validate](const QString& text) { return (owner->*validate)(text); };
        auto* input = new CustomPasswordField(o, this);
        input->setObjectName(spec.name);
        column->addWidget(input);
        column->addWidget(new WindowGap(0.01, false, this));
        return input;
    };
    // The order of these three calls is the order of the fields on screen, and also their default
    // Tab order, which Qt takes from creation.
    m_current = field({ u"currentPasswordField"_s, u"Old Password"_s, u"Enter your old password"_s },
        provider.currentPasswordController(), provider.currentPasswordFocus(), provider.obscureCurrentPassword(),
        &PasswordProvider::toggleCurrentPasswordVisibility, &PasswordProvider::validateCurrentPassword);
    m_new = field({ u"newPasswordField"_s, u"New Password"_s, u"Enter your new password"_s },
        provider.newPasswordController(), provider.newPasswordFocus(), provider.obscureNewPassword(),
        &PasswordProvider::toggleNewPasswordVisibility, &PasswordProvider::validateNewPassword);
    m_confirm = field({ u"confirmPasswordField"_s, u"Confirm Password"_s, u"Confirm your new password"_s },
        provider.confirmPasswordController(), provider.confirmPasswordFocus(), provider.obscureConfirmPassword(),
        &PasswordProvider::toggleConfirmPasswordVisibility, &PasswordProvider::validateConfirmPassword);

    m_message = new QLabel(this);
    m_message->setObjectName(u"changePasswordMessage"_s);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    platform::TextStyle { {}, {}, kMessagePixels, Qt::red, false }.applyTo(m_message);
    column->addWidget(m_message);
    column->addSpacing(8);

    // The spinner and the change button sit next to each other in the column, and refresh() shows
    // one or the other, so the spinner appears where the button was.
    m_spinner = new platform::CircularProgressIndicator(AppColors::primaryColor, this);
    m_spinner->setObjectName(u"changePasswordSpinner"_s);
    column->addWidget(m_spinner, 0, Qt::AlignHCenter);
    const platform::TextStyle label = CustomTextWidget::bodyTextNormal(AppColors::white, 10);
    m_change = platform::AnimatedAlertDialog::button(u"Change password"_s, AppColors::primaryColor, label, this);
    m_change->setObjectName(u"changePasswordButton"_s);
    m_change->setFixedHeight(kButtonHeight);
    connect(m_change, &QPushButton::clicked, this, &ChangePasswordDialog::onChangePressed);
    column->addWidget(m_change);
    column->addSpacing(8);
    m_cancel = platform::AnimatedAlertDialog::button(u"Cancel"_s, AppColors::primaryColor, label, this);
    m_cancel->setObjectName(u"changePasswordCancel"_s);
    m_cancel->setFixedHeight(kButtonHeight);
    connect(m_cancel, &QPushButton::clicked, this, &ChangePasswordDialog::onCancelPressed);
    column->addWidget(m_cancel);

    // While the change is sent the spinner holds the focus: Enter must not reach Cancel.
    platform::keepFocusWhileBusy(m_change, m_spinner);
    connect(&m_provider, &platform::ChangeNotifier::changed, this, &ChangePasswordDialog::refresh);
    connect(&m_provider, &PasswordProvider::passwordChanged, this, &ChangePasswordDialog::showChanged);
    // Sets the first state by hand, as the signal comes only with a change. Without it the spinner
    // and an empty message label would be visible from the start.
    refresh();
}

// Copies the whole state on each call without asking what changed, so one slot serves every kind
// of change. An empty message hides its label, which then takes no height. While loading, the
// spinner replaces the change button, so the form can't be submitted by a second click; Cancel
// stays available.
void ChangePasswordDialog::refresh()
{
    m_current->setObscureText(m_provider.obscureCurrentPassword());
    m_new->setObscureText(m_provider.obscureNewPassword());
    m_confirm->setObscureText(m_provider.obscureConfirmPassword());
    m_message->setText(m_provider.message());
    m_message->setVisible(!m_provider.message().isEmpty());
    m_spinner->setVisible(m_provider.isLoading());
    m_change->setVisible(!m_provider.isLoading());
}

void ChangePasswordDialog::onChangePressed()
{
    // Every field shows its own message, not only the first that fails.
    const bool current = m_current->validate();
    // Each result is stored before they are combined. Chaining the calls with && would stop at the
    // first failure: with a bad old password and a bad confirmation, only the old password's
    // message would appear.
    const bool fresh = m_new->validate();
    const bool confirm = m_confirm->validate();
    // No texts are passed, because the provider already has them in its controllers. Success comes
    // back through passwordChanged, other state through changed.
    if (current && fresh && confirm)
        m_provider.changePassword();
}

void ChangePasswordDialog::showChanged()
{
    // The action captures the provider and not this form, so it doesn't depend on the form still
    // existing when it runs.
    PasswordProvider* const provider = &m_provider;
    CustomDialog::show(
        this, PasswordProvider::successMessage, platform::AlertKind::Success,
        [provider] {
            provider->clearTextFields();
            // The whole logout, not only the stored login: nothing of this student may stay for the
            // one who signs in next with the new password.
            AppProvider::logout();
        },
        PasswordProvider::successTitle, false);
}

void ChangePasswordDialog::onCancelPressed()
{
    // The provider is dealt with before the overlay is dismissed, since closing the overlay may
    // take this form with it.
    m_provider.clearTextFields();
    m_provider.cancelChangePassword();
    // A form placed in a plain widget has no overlay; Cancel then only clears the fields and
    // cancels the change.
    if (platform::DialogOverlay* overlay = platform::DialogOverlay::of(this))
        overlay->dismiss();
}

void ChangePasswordDialog::show(QWidget* context)
{
    QPointer<PasswordProvider> provider(&AppProvider::registry().of<PasswordProvider>());
    platform::AlertDialogOptions o;
    o.name = u"changePasswordAlert"_s;
    o.kind = platform::AlertKind::None;
    // The form is made by a function when the dialog asks for its body, so the provider must still
    // exist at that moment.
    o.body = [provider] { return new ChangePasswordDialog(*provider); };
    // The conversion drops the fraction: a scaled width of 225.6 gives 225.
    o.width = int(platform::ScreenUtil::w(200));
    o.showCloseIcon = false;
    // Together with the missing close icon this leads the user out through Cancel, where the
    // fields are cleared and a running change is cancelled; another way out would skip both.
    o.dismissOnTouchOutside = false;
    o.animation = platform::DialogTransition::Scale;
    platform::AnimatedAlertDialog::show(context, std::move(o));
}
