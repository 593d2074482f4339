/*
 * Builds a settings column with a logout row and a version line that starts as a spinner. The
 * constructor lays out both the spinner and the hidden label, then starts loadVersion(), which
 * swaps one for the other when the version arrives. The page is usable in the meantime, since
 * nothing waits for that task.
 */
#include "presentation/screens/dashboard/pages/settings/settings_page.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "app/constants/app_colors.h"
#include "core/utils/app_version.h"
#include "platform/ui/screen_util.h"
#include "platform/widgets/circular_progress_indicator.h"
#include "platform/widgets/material_icons.h"
#include "presentation/screens/dashboard/pages/profile/profile_menu_widget.h"
#include "presentation/widgets/custom_dialog.h"
#include "presentation/widgets/custom_text_widget.h"
#include "presentation/widgets/global_app_bar.h"

using namespace Qt::StringLiterals;

SettingsPage::SettingsPage(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(u"settingsPage"_s);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(ProfileMenuWidget::divider(content));
    auto* logout = new ProfileMenuWidget(
        u"Logout"_s, platform::MaterialIcons::powerSettingsNew, [this] { CustomDialog::showLogoutDialog(this); }, false,
        content);
    logout->setObjectName(u"logoutRow"_s);
    column->addWidget(logout);
    column->addWidget(ProfileMenuWidget::divider(content));

    m_versionSpinner = new platform::CircularProgressIndicator(AppColors::primaryColor, content);
    m_versionSpinner->setObjectName(u"versionSpinner"_s);
    column->addWidget(m_versionSpinner, 0, Qt::AlignHCenter);
    m_version = new QLabel(content);
    m_version->setObjectName(u"versionLabel"_s);
    m_version->setAlignment(Qt::AlignHCenter);
    auto styleVersion = [this] { CustomTextWidget::bodyTextBold(AppColors::blackPearl, 14).applyTo(m_version); };
    styleVersion();
    // The label is the connection's context, so the restyling ends with the label it writes to.
    connect(platform::ScreenMetrics::instance(), &platform::ScreenMetrics::changed, m_version, styleVersion);
    m_version->hide();
    column->addWidget(m_version);
    column->addStretch(1);

    GlobalAppBar::fillPage(this, u"Settings"_s, content);
    // Comes last because the coroutine runs at once up to its first suspension and uses the label
    // and the spinner when it goes on.
    loadVersion();
}

QCoro::Task<> SettingsPage::loadVersion()
{
    // The page can be destroyed while the version is being read. The guarded pointer turns null
    // then, and the check after the wait keeps the coroutine from touching members of a dead page.
    QPointer<SettingsPage> self(this);
    const QString version = co_await getAppVersion();
    if (!self)
        co_return;
    m_version->setText(u"Version-"_s + version);
    m_versionSpinner->hide();
    m_version->show();
}
