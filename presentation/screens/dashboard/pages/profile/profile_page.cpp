/*
 * Builds the profile page once, in the constructor: the photo and identity lines first, then the
 * menu rows, all in one column that GlobalAppBar lays out in the page. The identity comes from
 * DashboardProvider, whose optional userinfo is preferred and whose profile stands in only when
 * userinfo is absent. Each menu row calls back into the page, which pushes a route or opens a
 * dialog. The e-card value is read again at the press, while the photo and the lines keep what
 * they were built with. An event filter on the e-card row gets the web engine ready ahead of that
 * press.
 */
#include "presentation/screens/dashboard/pages/profile/profile_page.h"

#include <QLabel>
#include <QEvent>
#include <QUrl>
#include <QVBoxLayout>

#include <utility>

#include "app/constants/app_colors.h"
#include "app/constants/policy_texts.h"
#include "app/providers/app_provider.h"
#include "app/providers/dashboard_provider.h"
#include "app/routes/app_routes.h"
#include "platform/engine/bench_mark.h"
#include "platform/modules/deferred_web_view.h"
#include "platform/ui/navigator.h"
#include "platform/ui/provider_registry.h"
#include "platform/widgets/circular_progress_indicator.h"
#include "platform/widgets/material_icons.h"
#include "platform/widgets/network_image.h"
#include "presentation/screens/dashboard/pages/profile/change_password_dialog.h"
#include "presentation/screens/dashboard/pages/profile/ecard_dialog.h"
#include "presentation/screens/dashboard/pages/profile/profile_menu_widget.h"
#include "presentation/screens/dashboard/pages/profile/support_center_dialog.h"
#include "presentation/screens/dashboard/pages/settings/html_dialog_widget.h"
#include "presentation/widgets/custom_dialog.h"
#include "presentation/widgets/custom_text_widget.h"
#include "presentation/widgets/global_app_bar.h"
#include "presentation/widgets/global_svg_widget.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kPhotoSize = 150;

// The icon font has the policy shield filled only; its outlined form is a picture of ours.
const QString kPolicyOutlinedIcon = QStringLiteral("assets/svgs/icons/policy_outlined.svg");

// Looked up anew on each call, so the page stores no pointer to the provider. References taken
// from the result are used only within the method that asked for them.
const DashboardProvider& dashboard()
{
    return AppProvider::registry().of<DashboardProvider>();
}

}

ProfilePage::ProfilePage(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(u"profilePage"_s);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 16, 0, 16);
    column->setSpacing(0);
    // Both builders append to the same column, so the order of these calls is the order on the
    // screen.
    buildIdentity(column);
    column->addSpacing(12);
    column->addWidget(ProfileMenuWidget::divider(content));
    buildMenu(column);
    column->addStretch(1);

    GlobalAppBar::fillPage(this, u"Profile"_s, content);
}

// The std::exchange stands last in the condition, so only an Enter or FocusIn of the row itself
// sets the flag. The second such event finds it already true, and prepareWebViews() runs at most
// once for each page.
bool ProfilePage::eventFilter(QObject* watched, QEvent* event)
{
    // The E-Card row opens a web page: once the pointer or the focus comes to it, the web engine
    // gets ready in the background, so that the card comes at once when the row is pressed.
    if (watched == m_ecardRow && (event->type() == QEvent::Enter || event->type() == QEvent::FocusIn)
        && !std::exchange(m_enginePrepared, true))
        platform::prepareWebViews(platform::WebEnvironment::Session, this);
    // The event is watched, not consumed, so the row still gets its own hover and focus handling.
    return QWidget::eventFilter(watched, event);
}

void ProfilePage::buildIdentity(QVBoxLayout* column)
{
    const std::optional<Userinfo>& info = dashboard().userinfo();
    const Profile& profile = dashboard().profile();

    m_photo = new platform::NetworkImage;
    m_photo->setObjectName(u"profilePhoto"_s);
    m_photo->setFixedSize(kPhotoSize, kPhotoSize);
    m_photo->setClip(platform::NetworkImage::Clip::Circle);
    m_photo->setFit(platform::NetworkImage::Fit::Cover);
    auto* spinner = new platform::CircularProgressIndicator(AppColors::primaryColor);
    spinner->setObjectName(u"profilePhotoSpinner"_s);
    m_photo->setLoadingPlaceholder(spinner);
    auto* fallback = GlobalSvgWidget::scaledPicture(u"assets/svgs/profile_thumbnail.svg"_s, platform::BoxFit::Contain,
        [] { return QSizeF(kPhotoSize, kPhotoSize); });
    fallback->setObjectName(u"profilePhotoFallback"_s);
    m_photo->setErrorPlaceholder(fallback);
    // Set last, once both placeholders are in place. When userinfo exists but has no image the URL
    // is empty: the profile's image is not tried in that case.
    m_photo->setUrl(QUrl(info ? info->image().value_or(QString()) : profile.image()));
    column->addWidget(m_photo, 0, Qt::AlignHCenter);
    column->addSpacing(10);

    // Without userinfo there are two lines, and the name is in the plain style. With it there are
    // five, or four when the email is present but empty, so identityLines() varies in length.
    if (!info) {
        addLine(column, u"profileName"_s, profile.name());
        addLine(column, u"profileStudentCode"_s, profile.studentCode());
        return;
    }
    addLine(column, u"profileName"_s, info->name().value_or(QString()), true);
    // An empty address says there is none; an absent one keeps its line, empty.
    if (info->email() != QString())
        addLine(column, u"profileEmail"_s, info->email().value_or(QString()));
    addLine(column, u"profileStudentId"_s, info->studentId().value_or(QString()));
    addLine(column, u"profileProgramme"_s, info->programmeName().value_or(QString()));
    addLine(column, u"profileSchool"_s, info->schoolName().value_or(QString()));
}

// The label is made without a parent and gets one when the column takes it. Appending to m_lines
// in the same step keeps that list in screen order.
QLabel* ProfilePage::addLine(QVBoxLayout* column, const QString& name, const QString& text, bool heading)
{
    auto* label = new QLabel(text);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignHCenter);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    platform::applyScaledStyle(label, [heading] {
        return heading ? CustomTextWidget::bodyTextNormal(AppColors::primaryColor, 14)
                       : CustomTextWidget::bodyTextNormal(Qt::black, 10);
    });
    // An empty line keeps its height, as the student's details take their places.
    label->setMinimumHeight(label->fontMetrics().height());
    column->addWidget(label);
    m_lines << label;
    return label;
}

// place() names a row and adds it to both the column and m_rows; add() wraps it for rows with a
// font icon. m_rows therefore holds the seven rows in screen order, without the dividers.
void ProfilePage::buildMenu(QVBoxLayout* column)
{
    // The column must already be the layout of its widget, as the constructor makes it; otherwise
    // there would be no parent here for the rows.
    QWidget* content = column->parentWidget();
    auto place = [&](ProfileMenuWidget* row, const QString& name) {
        row->setObjectName(name);
        column->addWidget(row);
        m_rows << row;
    };
    auto add = [&](const QString& name, const QString& title, char16_t icon, std::function<void()> action,
                   bool arrow = true) {
        place(new ProfileMenuWidget(title, icon, std::move(action), arrow, content), name);
    };
    add(u"settingsRow"_s, u"Settings"_s, platform::MaterialIcons::settings, [this] {
        if (platform::Navigator* nav = platform::Navigator::of(this))
            nav->pushNamed(AppRoutes::settingsPage);
    });
    add(u"ecardRow"_s, u"E-Card"_s, platform::MaterialIcons::creditCard, [this] { showWebViewPopup(); });
    // This must directly follow the add() of the E-Card row: a row added in between would be the
    // last one and would get the event filter instead.
    m_ecardRow = m_rows.last();
    m_ecardRow->installEventFilter(this);
    add(u"changePasswordRow"_s, u"Change password"_s, platform::MaterialIcons::password,
        [this] { showChangePasswordDialog(); });
    column->addWidget(ProfileMenuWidget::divider(content));
    add(u"harassmentPolicyRow"_s, u"Harassment Policy"_s, platform::MaterialIcons::policy,
        [this] { HtmlDialogWidget::show(this, PolicyTexts::harassmentPolicy()); });
    // Built without add(), which takes a font character, while this icon is a picture path.
    place(new ProfileMenuWidget(
              u"Student Code of Conduct"_s, kPolicyOutlinedIcon,
              [this] { HtmlDialogWidget::show(this, PolicyTexts::codeOfConduct()); }, true, content),
        u"codeOfConductRow"_s);
    column->addWidget(ProfileMenuWidget::divider(content));
    add(u"supportRow"_s, u"Support Center"_s, platform::MaterialIcons::support, [this] { showSupportCenterDialog(); });
    add(
        u"logoutRow"_s, u"Logout"_s, platform::MaterialIcons::powerSettingsNew,
        [this] { CustomDialog::showLogoutDialog(this); }, false);
}

// Reads the provider at the press, so a value that came after the page was built is used. Userinfo
// without an e-card gives an empty string, and the profile's value is used only when there is no
// userinfo.
void ProfilePage::showWebViewPopup()
{
    platform::benchMark("ecard_pressed");
    const std::optional<Userinfo>& info = dashboard().userinfo();
    ECardDialog::show(this, info ? info->ecard().value_or(QString()) : dashboard().profile().ecard());
}

void ProfilePage::showChangePasswordDialog()
{
    ChangePasswordDialog::show(this);
}

void ProfilePage::showSupportCenterDialog()
{
    SupportCenterDialog::show(this);
}
