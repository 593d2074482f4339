#include "app/providers/login_provider.h"

// First cut: the public interface with bodies that do nothing yet.

LoginProvider::LoginProvider(QObject* parent)
    : MyChangeNotifier(parent)
    , m_emailController(new platform::TextEditingController(this))
    , m_forgotEmailController(new platform::TextEditingController(this))
    , m_emailFocus(new platform::FocusNode(this))
    , m_forgotEmailFocus(new platform::FocusNode(this))
    , m_passwordController(new platform::TextEditingController(this))
    , m_passwordFocus(new platform::FocusNode(this))
{ }

LoginProvider::~LoginProvider() = default;

void LoginProvider::setErrorMessage(const QString& message)
{
    m_errorMessage = message;
    notifyListeners();
}
void LoginProvider::setAgreeCodeConduct(std::optional<QString> value)
{
    m_agreeCodeConduct = std::move(value);
    notifyListeners();
}
void LoginProvider::setAgreeHarassmentPolicy(std::optional<QString> value)
{
    m_agreeHarassmentPolicy = std::move(value);
    notifyListeners();
}
bool LoginProvider::hasAcceptedPolicies() const
{
    return m_agreeCodeConduct == accepted && m_agreeHarassmentPolicy == accepted;
}
void LoginProvider::setForgotErrorMessage(const QString& message)
{
    m_forgotErrorMessage = message;
    notifyListeners();
}
QCoro::Task<> LoginProvider::initializePreferences()
{
    co_return;
}
QCoro::Task<> LoginProvider::loadCredentials()
{
    co_return;
}
QCoro::Task<bool> LoginProvider::login(QString, QString)
{
    co_return false;
}
QCoro::Task<> LoginProvider::saveLoginResponse(QJsonObject)
{
    co_return;
}
QCoro::Task<> LoginProvider::saveIsViewed()
{
    co_return;
}
QCoro::Task<std::optional<QString>> LoginProvider::checkDeviceDetails()
{
    co_return std::nullopt;
}
QCoro::Task<> LoginProvider::saveCredentials()
{
    co_return;
}
QCoro::Task<> LoginProvider::clearCredentials()
{
    co_return;
}
void LoginProvider::setRememberMe(bool value)
{
    m_rememberMe = value;
    notifyListeners();
}
void LoginProvider::setPassword(const QString& text)
{
    m_passwordController->setText(text);
    validatePassword(text);
}
void LoginProvider::validatePassword(const QString&) { }
void LoginProvider::toggleNewPasswordVisibility()
{
    m_obscurePassword = !m_obscurePassword;
    notifyListeners();
}
QCoro::Task<bool> LoginProvider::forgotPasswordData(QString)
{
    co_return false;
}
void LoginProvider::initForgotState() { }
void LoginProvider::reset() { }
void LoginProvider::setLoading(bool loading)
{
    m_isLoading = loading;
    notifyListeners();
}
void LoginProvider::setForgotLoading(bool loading)
{
    m_isForgotLoading = loading;
    notifyListeners();
}
