/*
 * Shows the support contacts and hands the pressed one to the URL launcher. show() resolves the
 * contacts once, and the dialog is built from that copy, so later changes in the settings do not
 * reach an open dialog. A press goes through openWhatsapp(), openMail() or openPhone(), which
 * build a URL and pass it to open() with the one scheme expected for it. A URL that could not be
 * built and a launch that was refused end alike, in a snack bar on the page beneath. That page is
 * held by a QPointer, since it may be destroyed before the dialog is.
 */
#include "presentation/screens/dashboard/pages/profile/support_center_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/constants/app_assets.h"
#include "app/constants/app_colors.h"
#include "app/providers/app_provider.h"
#include "app/providers/settings_provider.h"
#include "build_settings.h"
#include "platform/ui/material_colors.h"
#include "platform/ui/provider_registry.h"
#include "platform/ui/screen_util.h"
#include "platform/ui/snack_bar.h"
#include "platform/ui/url_launcher.h"
#include "platform/widgets/animated_alert_dialog.h"
#include "platform/widgets/material_icons.h"
#include "platform/widgets/svg_picture.h"
#include "presentation/widgets/custom_text_widget.h"

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcSupport, "velmora.profile.support")

namespace {

constexpr int kIconGap = 8;

// Only an absent value is replaced. A present but empty string is kept, so the backend can blank a
// contact, and its row is then left out.
QString orFallback(const std::optional<QString>& value, const QString& fallback)
{
    return value ? *value : fallback;
}

// `scheme`:`value`, the value taken literally as the path: a "?" or "#" in it stays part of it.
QUrl withPath(const QString& scheme, const QString& value)
{
    // Blank input gives an invalid URL, which open() treats as a failure. Trimming serves this
    // test alone; the value goes into the path as it came.
    if (value.trimmed().isEmpty())
        return {};
    QUrl url;
    url.setScheme(scheme);
    // DecodedMode takes a percent sign literally too: "a%20b" stays those five characters and does
    // not turn into "a b".
    url.setPath(value, QUrl::DecodedMode);
    return url;
}

// The same blank test as in withPath(), so a mail or phone row is shown only for a value that
// yields a path. A WhatsApp value with text but no digits still has a row, and pressing it ends in
// the failure message.
bool hasValue(const QString& contact)
{
    return !contact.trimmed().isEmpty();
}

// The box is two pixels larger than the font size each way: size 22 gives a 24 by 24 label.
QLabel* glyph(char16_t icon, const QColor& color, int size, QWidget* parent)
{
    auto* label = new QLabel(QString(QChar(icon)), parent);
    label->setFont(platform::MaterialIcons::font(size));
    label->setStyleSheet(u"color: %1;"_s.arg(color.name()));
    label->setFixedSize(size + 2, size + 2);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

}

// Each contact is resolved on its own, so the result can mix backend values with fallbacks.
SupportContacts SupportContacts::resolve(const std::optional<QString>& whatsappNumber,
    const std::optional<QString>& email, const std::optional<QString>& phone)
{
    return SupportContacts {
        orFallback(whatsappNumber, BuildSettings::SUPPORT_WHATSAPP()),
        orFallback(email, BuildSettings::SUPPORT_EMAIL()),
        orFallback(phone, BuildSettings::SUPPORT_PHONE()),
    };
}

SupportContacts SupportContacts::current()
{
    const SettingsProvider& settings = AppProvider::registry().of<SettingsProvider>();
    return resolve(settings.whatsappNumber(), settings.supportEmail(), settings.supportPhone());
}

QUrl SupportAddress::whatsapp(const QString& number)
{
    return whatsapp(number, QUrl(BuildSettings::WHATSAPP_BASE_URL()));
}

// Keeps the digits of the number and appends them to the base path: "+12 (34) 5-6" with a base
// path of "/chat" gives "/chat/123456". A base path that already ends in a slash gets no second
// one.
QUrl SupportAddress::whatsapp(const QString& number, const QUrl& base)
{
    // The comparison admits ASCII digits only; QChar::isDigit() would also let through digits of
    // other scripts.
    QString digits;
    for (const QChar c : number)
        if (c >= u'0' && c <= u'9')
            digits += c;
    // Click-to-chat is a web address of its service; nothing else is opened for it.
    if (digits.isEmpty() || !base.isValid() || base.scheme().compare(u"https"_s, Qt::CaseInsensitive) != 0
        || base.host().isEmpty())
        return {};
    QUrl url = base;
    // Read fully decoded and written back in DecodedMode, so an escape in the base path is not
    // encoded twice.
    QString path = base.path(QUrl::FullyDecoded);
    if (!path.endsWith(u'/'))
        path += u'/';
    url.setPath(path + digits, QUrl::DecodedMode);
    // The null strings remove the query and fragment the base may carry.
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

QUrl SupportAddress::mail(const QString& email)
{
    return withPath(u"mailto"_s, email);
}

QUrl SupportAddress::phone(const QString& number)
{
    return withPath(u"tel"_s, number);
}

// `page` is only where a failure is reported; `parent` is the widget's owner in the Qt sense, and
// the two are independent.
SupportCenterDialog::SupportCenterDialog(const SupportContacts& contacts, QWidget* page, QWidget* parent)
    : QWidget(parent)
    , m_contacts(contacts)
    , m_page(page)
{
    setObjectName(u"supportCenterDialog"_s);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* heading = new QLabel(u"Contact Information"_s, this);
    heading->setObjectName(u"supportHeading"_s);
    heading->setWordWrap(true);
    CustomTextWidget::bodyTextNormal(AppColors::primaryColor, 12).applyTo(heading);
    column->addWidget(heading);

    // A contact without a value has no row: an icon beside nothing would only lead to a refusal.
    bool any = false;
    if (hasValue(m_contacts.whatsappNumber)) {
        // Made without a parent, like the glyphs below; row() puts the icon under its button.
        auto* whatsappIcon = new platform::SvgPicture(AppAssets::path(u"assets/svgs/whatsapp.svg"_s));
        whatsappIcon->setBoxSize(QSizeF(22, 22));
        column->addWidget(
            row(u"supportWhatsapp"_s, whatsappIcon, m_contacts.whatsappNumber, &SupportCenterDialog::openWhatsapp));
        any = true;
    }
    if (hasValue(m_contacts.email)) {
        column->addWidget(
            row(u"supportEmail"_s, glyph(platform::MaterialIcons::email, platform::MaterialColors::red, 22, nullptr),
                m_contacts.email, &SupportCenterDialog::openMail));
        any = true;
    }
    if (hasValue(m_contacts.phone)) {
        column->addWidget(
            row(u"supportPhone"_s, glyph(platform::MaterialIcons::phone, platform::MaterialColors::blue, 24, nullptr),
                m_contacts.phone, &SupportCenterDialog::openPhone));
        any = true;
    }
    if (!any) {
        auto* none = new QLabel(noContactsText, this);
        none->setObjectName(u"supportNoContacts"_s);
        none->setWordWrap(true);
        CustomTextWidget::bodyTextNormal(AppColors::blackPearl, 10).applyTo(none);
        column->addWidget(none);
    }
}

// QPushButton does not wrap its own text, so the value sits in a word-wrapped label laid out
// inside the button. Icon and label let mouse events through, which makes the whole row one press
// target.
QWidget* SupportCenterDialog::row(
    const QString& name, QWidget* icon, const QString& value, void (SupportCenterDialog::*press)())
{
    auto* button = new QPushButton(this);
    button->setObjectName(name);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    // The button has no text of its own, so assistive tools get the value from here.
    button->setAccessibleName(value);
    button->setStyleSheet(u"QPushButton { border: none; background: transparent; text-align: left; }"
                          "QPushButton:focus { background: rgba(32, 65, 132, 20); border-radius: 4px; }"_s);
    auto* layout = new QHBoxLayout(button);
    layout->setContentsMargins(2, 4, 2, 4);
    layout->setSpacing(kIconGap);
    icon->setParent(button);
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(icon, 0, Qt::AlignVCenter);
    auto* text = new QLabel(value, button);
    text->setObjectName(name + u"Text"_s);
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    text->setWordWrap(true);
    CustomTextWidget::bodyTextNormal(platform::MaterialColors::blue, 10).applyTo(text);
    // Read back after applyTo(), so that the underline is added on top of the style.
    QFont font = text->font();
    font.setUnderline(true);
    text->setFont(font);
    layout->addWidget(text, 1);
    // The 8 covers the layout's margins of 4 above and below. A text 16 high gives 24 and is
    // raised to 30; one 30 high gives 38.
    button->setMinimumHeight(qMax(30, text->sizeHint().height() + 8));
    connect(button, &QPushButton::clicked, this, press);
    return button;
}

void SupportCenterDialog::openWhatsapp()
{
    open(SupportAddress::whatsapp(m_contacts.whatsappNumber), { u"https"_s }, whatsappFailedText);
}

void SupportCenterDialog::openMail()
{
    open(SupportAddress::mail(m_contacts.email), { u"mailto"_s }, mailFailedText);
}

void SupportCenterDialog::openPhone()
{
    open(SupportAddress::phone(m_contacts.phone), { u"tel"_s }, phoneFailedText);
}

// The validity test comes first, so the launcher is not called with an address that could not be
// built.
void SupportCenterDialog::open(const QUrl& url, const QStringList& schemes, const QString& failure)
{
    if (url.isValid() && platform::UrlLauncher::launch(url, schemes))
        return;
    // Only the scheme is logged, which keeps the contact itself out of the log. For an address
    // that could not be built the scheme is empty and a bare colon is written.
    qCDebug(lcSupport).noquote() << "[ProfilePage] not opened:" << url.scheme() + u':';
    if (!m_page)
        return; // the profile page has gone: nobody to tell
    platform::SnackBarOptions options;
    options.message = failure;
    options.durationMs = 4000;
    platform::SnackBar::show(m_page, options);
}

void SupportCenterDialog::show(QWidget* page)
{
    const SupportContacts contacts = SupportContacts::current();
    QPointer<QWidget> owner(page);
    platform::AlertDialogOptions o;
    o.name = u"supportDialog"_s;
    o.kind = platform::AlertKind::None;
    // Contacts and page are captured by value, so the callback does not depend on this call's
    // locals. If the page is destroyed before the body is made, the dialog gets a null page and a
    // failed launch shows no message.
    o.body = [contacts, owner] { return new SupportCenterDialog(contacts, owner); };
    // Computed once at opening; this number does not follow a later resize of the window.
    o.width = int(platform::ScreenUtil::w(200));
    o.showCloseIcon = true;
    o.dismissOnTouchOutside = true;
    o.animation = platform::DialogTransition::SlideFromBottom;
    platform::AnimatedAlertDialog::show(page, std::move(o));
}
