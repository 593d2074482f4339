/*
 * Lays out the dashboard's top bar in a row and passes clicks on its four buttons to the callbacks
 * in Actions. The unread badge is not part of the row: it floats over the bell and is placed from
 * the bell's geometry. The full title is kept in m_title, while its label shows as much as fits.
 * applyMetrics() refits the fonts when the screen metrics change and then measures badge and title
 * again; the event filter repeats the placing and the eliding when the layout moves or resizes the
 * bell or the title label.
 */
#include "presentation/screens/dashboard/widgets/desktop_app_bar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include "app/constants/app_colors.h"
#include "platform/ui/screen_util.h"
#include "platform/widgets/material_icons.h"
#include "platform/widgets/network_image.h"
#include "platform/widgets/painted_button.h"
#include "presentation/screens/dashboard/widgets/dashboard_style.h"
#include "presentation/widgets/custom_text_widget.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kAvatarSize = 40;
constexpr int kSpacing = 12;
constexpr qreal kControlRadius = 12;
constexpr int kIconSize = 24;

// `font` made smaller where its lines would be higher than `height`: a large window scales the
// texts of the bar, but the bar and its buttons keep their size.
QFont fittedTo(QFont font, int height)
{
    // Goes down one pixel at a time and stops at 6 even if the lines are still too high. A font
    // sized in points reports a pixel size of -1 and comes back unchanged.
    while (font.pixelSize() > 6 && QFontMetrics(font).height() > height)
        font.setPixelSize(font.pixelSize() - 1);
    return font;
}

// A control in a translucent rounded square: a white icon, or whatever child it holds.
class BarButton final : public platform::PaintedButton {
public:
    BarButton(char16_t icon, const QString& tooltip, QWidget* parent)
        : PaintedButton(tooltip, parent)
        , m_icon(icon)
    {
        setToolTip(tooltip);
        setFixedSize(DesktopAppBar::kControlSize, DesktopAppBar::kControlSize);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const int alpha = DashboardStyle::translucentWhite().alpha();
        // Pressed is tested before hovered because a pressed button is usually under the pointer
        // too. With the default strength of 46 the fill is 74 when hovered and 96 when pressed.
        const QColor fill = DashboardStyle::translucentWhite(isDown() ? alpha + 50 : isHovered() ? alpha + 28 : alpha);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(rect()), kControlRadius, kControlRadius);
        // An icon of 0 draws nothing; the avatar button uses this and leaves the middle to its
        // image.
        if (m_icon)
            platform::MaterialIcons::paint(p, QRectF(rect()), m_icon, kIconSize, AppColors::white);
        if (showsFocusRing())
            paintFocusRing(p, QRectF(rect()), kControlRadius, AppColors::white);
    }

private:
    char16_t m_icon;
};

}

DesktopAppBar::DesktopAppBar(const QString& title, const QString& menuTargetKey, Actions actions,
    const QString& avatarUrl, int unreadCount, QWidget* parent)
    : QWidget(parent)
    , m_title(title)
{
    setObjectName(u"desktopAppBar"_s);
    setFixedHeight(kPreferredHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 0, 20, 0);
    row->setSpacing(kSpacing);

    m_menu = new BarButton(platform::MaterialIcons::menu, u"Menu"_s, this);
    m_menu->setObjectName(menuTargetKey);
    row->addWidget(m_menu);

    m_titleLabel = new QLabel(this);
    m_titleLabel->setObjectName(u"appBarTitle"_s);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    // The text must not claim any width: ignoring its size hint lets the label shrink and take
    // just what the buttons leave, so changing the elided text does not change the label's width.
    m_titleLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_titleLabel->installEventFilter(this);
    row->addWidget(m_titleLabel, 1);

    m_refresh = new BarButton(platform::MaterialIcons::refresh, u"Refresh"_s, this);
    m_refresh->setObjectName(u"appBarRefresh"_s);
    row->addWidget(m_refresh);
    m_notifications = new BarButton(platform::MaterialIcons::notifications, u"Notifications"_s, this);
    m_notifications->setObjectName(u"appBarNotifications"_s);
    m_notifications->installEventFilter(this);
    row->addWidget(m_notifications);

    m_avatarButton = new BarButton(0, u"Profile"_s, this);
    m_avatarButton->setObjectName(u"appBarAvatar"_s);
    m_avatar = new platform::NetworkImage(m_avatarButton);
    m_avatar->setObjectName(u"appBarAvatarImage"_s);
    // Clicks on the picture go to the button under it.
    m_avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Whole pixels: (45 - 40) / 2 gives 2, leaving 3 on the right and at the bottom.
    const int inset = (kControlSize - kAvatarSize) / 2;
    m_avatar->setGeometry(inset, inset, kAvatarSize, kAvatarSize);
    m_avatar->setFit(platform::NetworkImage::Fit::Cover);
    m_avatar->setClip(platform::NetworkImage::Clip::Rounded, 10);
    const QIcon person = platform::MaterialIcons::icon(platform::MaterialIcons::person, kAvatarSize, AppColors::white);
    m_avatar->setLoadingPlaceholder(person, 0.6, DashboardStyle::translucentWhite());
    m_avatar->setErrorPlaceholder(person, 0.6, DashboardStyle::translucentWhite());
    row->addWidget(m_avatarButton);

    // A child of the bar rather than of the bell, which would clip the part that hangs over its
    // corner. Clicks pass through the badge to the bell.
    m_badge = new QLabel(this);
    m_badge->setObjectName(u"appBarUnreadBadge"_s);
    m_badge->setAlignment(Qt::AlignCenter);
    m_badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_badge->hide();

    // Wraps a callback in a slot that holds its own copy and ignores the click if the callback is
    // empty; calling an empty std::function would throw.
    auto run = [](const std::function<void()>& action) {
        return [action] {
            if (action)
                action();
        };
    };
    connect(m_menu, &QAbstractButton::clicked, this, run(actions.onMenu));
    connect(m_refresh, &QAbstractButton::clicked, this, run(actions.onRefresh));
    connect(m_notifications, &QAbstractButton::clicked, this, run(actions.onNotifications));
    connect(m_avatarButton, &QAbstractButton::clicked, this, run(actions.onAvatar));
    connect(platform::ScreenMetrics::instance(), &platform::ScreenMetrics::changed, this, &DesktopAppBar::applyMetrics);

    applyMetrics();
    setAvatarUrl(avatarUrl);
    setUnreadCount(unreadCount);
}

QSize DesktopAppBar::sizeHint() const
{
    return QSize(QWidget::sizeHint().width(), kPreferredHeight);
}

void DesktopAppBar::applyMetrics()
{
    platform::TextStyle title = CustomTextWidget::headingTextMedium(AppColors::white, 36);
    title.applyTo(m_titleLabel);
    // Inside the bar, with room above and below.
    QFont font = fittedTo(title.font(), kPreferredHeight - 20);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    m_titleLabel->setFont(font);
    // The badge's font only: its colours are its style sheet's. At most half the bell's height,
    // so that the bell stays in sight under it.
    m_badge->setFont(fittedTo(CustomTextWidget::bodyTextBold(AppColors::white, 18).font(), kControlSize / 2 - 2));
    // Both calls measure text in the labels' fonts, so they have to follow the setFont() calls
    // above.
    setUnreadCount(m_unreadCount);
    elideTitle();
}

void DesktopAppBar::setTitle(const QString& title)
{
    m_title = title;
    elideTitle();
}

void DesktopAppBar::elideTitle()
{
    // Always cut from the full m_title, so a title that was shortened comes back whole when the
    // label grows.
    m_titleLabel->setText(
        QFontMetrics(m_titleLabel->font()).elidedText(m_title, Qt::ElideRight, qMax(1, m_titleLabel->width())));
}

void DesktopAppBar::setAvatarUrl(const QString& url)
{
    // The shell hands the address over at every change of its provider: a picture that failed is
    // not asked for again each time.
    const QUrl address(url);
    if (address != m_avatar->url() || m_avatar->state() == platform::NetworkImage::State::Empty)
        m_avatar->setUrl(address);
}

void DesktopAppBar::setUnreadCount(int count)
{
    // Kept even when the badge is hidden, because applyMetrics() passes it in again.
    m_unreadCount = count;
    m_badge->setVisible(count > 0);
    if (count <= 0)
        return;
    m_badge->setText(QString::number(count));
    const QFontMetrics metrics(m_badge->font());
    // Between 16 and 22 pixels: a font 12 high gives 14, raised to 16, and one 20 high gives 22,
    // which is also half of the button's 45.
    const int h = qMax(16, qMin(metrics.height() + 2, kControlSize / 2));
    // Never narrower than high, so a short number sits in a circle: at a height of 22, a digit 8
    // wide asks for 18 and gets 22. A text 30 wide gives a pill of 40.
    const int w = qMax(h, metrics.horizontalAdvance(m_badge->text()) + 10);
    m_badge->setFixedSize(w, h);
    m_badge->setStyleSheet(u"QLabel { color: %1; background: %2; border-radius: %3px; }"_s
                               .arg(AppColors::white.name(), AppColors::red.color().name())
                               .arg(h / 2));
    // Only after setFixedSize(), since the place depends on the badge's size.
    placeBadge();
    m_badge->raise();
}

void DesktopAppBar::placeBadge()
{
    // Over the bell's upper right corner.
    const QRect bell = m_notifications->geometry();
    // For a bell 45 wide at x 600 and y 17, right() is 644, so a badge of 22 by 22 goes to x 631
    // and y 10, reaching 8 pixels past the bell and 7 above it.
    m_badge->move(bell.right() - m_badge->width() / 2 - 2, bell.top() - m_badge->height() / 3);
}

void DesktopAppBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeBadge();
}

bool DesktopAppBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_titleLabel && event->type() == QEvent::Resize)
        elideTitle();
    if (watched == m_notifications && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        placeBadge();
    // The events are only observed here; the base class lets them go on to the label and the bell.
    return QWidget::eventFilter(watched, event);
}

void DesktopAppBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), DashboardStyle::barGradient(QRectF(rect())));
}
