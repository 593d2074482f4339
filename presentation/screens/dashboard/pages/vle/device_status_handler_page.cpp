/*
 * Looks up the device's registration status once and turns it into an icon, texts and, for some
 * statuses, a further page. The first show event schedules the lookup coroutine, which stores the
 * result, redraws and asks for the route to push. Content is rebuilt from the checking flag and
 * the stored status, so the same function serves construction, a screen metrics change and the
 * lookup's end. The column's size is worked out by hand from the viewport width, after each
 * rebuild and each viewport resize.
 */
#include "presentation/screens/dashboard/pages/vle/device_status_handler_page.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextLayout>
#include <QTimer>
#include <QtMath>
#include <QVBoxLayout>

#include <cmath>

#include "app/constants/app_theme.h"
#include "app/constants/app_colors.h"
#include "app/providers/app_provider.h"
#include "app/providers/dashboard_provider.h"
#include "build_settings.h"
#include "platform/modules/module_loader.h"
#include "platform/ui/material_colors.h"
#include "platform/ui/navigator.h"
#include "platform/ui/provider_registry.h"
#include "platform/ui/screen_util.h"
#include "platform/ui/text_style.h"
#include "platform/widgets/circular_progress_indicator.h"
#include "platform/widgets/material_icons.h"
#include "presentation/screens/dashboard/pages/vle/verification_flow_page.h"
#include "presentation/widgets/responsive_dimension.h"

using namespace Qt::StringLiterals;

namespace {

// Text sizes of this page are multiplied by it on top of the width's text factor.
constexpr double kPlatformTextFactor = 1.8;
// Wider than this, the content keeps to a column of kColumnWidth.
constexpr double kNarrowColumnAbove = 800;
constexpr double kColumnWidth = 600;

// What the page shows in one state.
struct StatusLook {
    char16_t icon;
    QColor color;
    QString title;
    // Both text sizes are unscaled; buildStatusContent() multiplies them by the text factors.
    double titleSize;
    QString text;
    double textSize;
    int lineHeightPercent;
};

StatusLook lookFor(bool checking, const std::optional<QString>& status)
{
    // Checking wins over any status. Without a status no comparison below matches, so a lookup
    // that brought none ends in the unknown look. So do "new" and "approved", over which
    // routeFor() has a face page pushed.
    if (checking)
        return { platform::MaterialIcons::verifiedUser, platform::MaterialColors::blue, u"Checking Your Device..."_s,
            22, u"Please wait while we verify the status of your device."_s, 16, 140 };
    if (status == u"processing"_s)
        return { platform::MaterialIcons::hourglassEmpty, platform::MaterialColors::orange, u"Device Verification"_s,
            28,
            u"Your device is registered and data is under verification process. Once process is completed you "
            u"will receive update by email within 24 hours."_s,
            18, 150 };
    if (status == u"denied"_s)
        return { platform::MaterialIcons::highlightOff, platform::MaterialColors::red, u"Device Denied"_s, 22,
            u"Your device is denied, kindly contact registration department."_s, 16, 140 };
    if (status == u"blocked"_s)
        return { platform::MaterialIcons::block, platform::MaterialColors::red, u"Device Blocked"_s, 22,
            u"Your device is blocked, kindly contact IT software department."_s, 16, 140 };
    return { platform::MaterialIcons::helpOutline, platform::MaterialColors::grey, u"Unknown Status"_s, 22,
        u"The device status is unknown. Please try again later or contact support."_s, 16, 140 };
}

int px(double value)
{
    // Rounds to the nearest pixel instead of cutting off: 24 * 1.4 = 33.6 becomes 34.
    return int(std::lround(value));
}

QWidget* gap()
{
    // A widget and not layout spacing, so that its height can be set again for each window size
    // and the one above the progress circle can be hidden.
    auto* spacer = new QWidget;
    spacer->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    return spacer;
}

}

// The status text: centred lines wrapped at word boundaries, each a share of the font's line
// spacing below the one before it (a label alone cannot space its lines).
class DeviceStatusHandlerPage::SpacedText final : public QLabel {
public:
    void setLineHeightPercent(int percent)
    {
        m_percent = percent;
        // The pitch changes the height the text needs, so the layout has to ask again; a repaint
        // alone would leave the old height.
        updateGeometry();
        update();
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        QTextLayout layout;
        const QMargins m = contentsMargins();
        // With a line spacing of 22.4 and 140 percent, the pitch is 23 * 1.4 = 32.2, so three
        // lines take 96.6, rounded up to 97, plus the margins. Rounding down could cut off the
        // last line.
        return qCeil(lineCount(layout, width - m.left() - m.right()) * pitch()) + m.top() + m.bottom();
    }
    QSize sizeHint() const override
    {
        const QMargins m = contentsMargins();
        // The whole text on one line, with a pixel to spare so that rounding does not wrap it.
        const int width = fontMetrics().horizontalAdvance(text()) + 1 + m.left() + m.right();
        return QSize(width, heightForWidth(width));
    }
    QSize minimumSizeHint() const override { return QSize(0, heightForWidth(0)); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        const QRect area = contentsRect();
        QTextLayout layout;
        // Called for the layout it leaves behind, not for the count. Sharing it with
        // heightForWidth() keeps the painted lines and the reserved height in step.
        lineCount(layout, area.width());
        layout.draw(&painter, area.topLeft());
    }

private:
    // Qt's own rule for a line height given in percent: of the line's whole height, rounded up.
    double pitch() const { return qCeil(QFontMetricsF(font()).lineSpacing()) * m_percent / 100.0; }
    // Lays the text out in `layout` in lines of `width`, each centred.
    qsizetype lineCount(QTextLayout& layout, int width) const
    {
        layout.setText(text());
        layout.setFont(font());
        const double step = pitch();
        qsizetype count = 0;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The margins can exceed a narrow width and make it negative, hence the clamp.
            line.setLineWidth(qMax(0, width));
            line.setPosition(QPointF((width - line.naturalTextWidth()) / 2, double(count) * step));
            ++count;
        }
        layout.endLayout();
        return count;
    }

    int m_percent = 100;
};

DeviceStatusHandlerPage::Sizes DeviceStatusHandlerPage::sizesFor(double width)
{
    // The limits are exclusive and tested from the widest down: 801 takes the second set, 800 the
    // third.
    if (width > 1200)
        return { 1.8, 1.4, 1.2, 115.2 };
    if (width > 800)
        return { 1.8, 1.2, 1.1, 115.2 };
    if (width > 600)
        return { 1.0, 1.1, 1.0, 70.4 };
    return { 0.9, 1.0, 0.9, 64 };
}

QString DeviceStatusHandlerPage::routeFor(
    const std::optional<QString>& status, const std::optional<QString>& profileImage)
{
    // A device under verification is sent to registration only while its photo is absent or empty;
    // with a photo the page stays and shows the waiting text. "new" and "approved" lead on
    // whatever the photo.
    if (status == u"processing"_s)
        return !profileImage || profileImage->isEmpty() ? VerificationFlowRoutes::faceRegistration : QString();
    if (status == u"new"_s)
        return VerificationFlowRoutes::faceRegistration;
    if (status == u"approved"_s)
        return VerificationFlowRoutes::faceVerification;
    return {};
}

DeviceStatusHandlerPage::DeviceStatusHandlerPage(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(u"deviceStatusHandlerPage"_s);
    setAutoFillBackground(true);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(u"deviceStatusScroll"_s);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* holder = new QWidget;
    auto* centred = new QVBoxLayout(holder);
    centred->setContentsMargins(0, 0, 0, 0);
    // Equal stretches above and below centre the column vertically. They shrink to nothing once it
    // is taller than the viewport, and then the page scrolls.
    centred->addStretch(1);
    m_column = new QWidget;
    m_column->setObjectName(u"deviceStatusContent"_s);
    centred->addWidget(m_column, 0, Qt::AlignHCenter);
    centred->addStretch(1);
    m_scroll->setWidget(holder);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(m_scroll);

    m_rows = new QVBoxLayout(m_column);
    m_rows->setSpacing(0);
    m_icon = new QLabel;
    m_icon->setObjectName(u"deviceStatusIcon"_s);
    m_icon->setAlignment(Qt::AlignCenter);
    m_rows->addWidget(m_icon, 0, Qt::AlignHCenter);
    m_iconGap = gap();
    m_rows->addWidget(m_iconGap);
    m_title = new QLabel;
    m_title->setObjectName(u"deviceStatusTitle"_s);
    m_title->setAlignment(Qt::AlignHCenter);
    m_title->setWordWrap(true);
    m_rows->addWidget(m_title);
    m_titleGap = gap();
    m_rows->addWidget(m_titleGap);
    m_text = new SpacedText;
    m_text->setObjectName(u"deviceStatusText"_s);
    m_text->setAlignment(Qt::AlignHCenter);
    m_text->setWordWrap(true);
    m_text->setTextFormat(Qt::PlainText);
    m_rows->addWidget(m_text);
    m_progressGap = gap();
    m_rows->addWidget(m_progressGap);
    m_progress = new platform::CircularProgressIndicator(AppColors::primaryColor);
    m_progress->setObjectName(u"deviceStatusProgress"_s);
    m_rows->addWidget(m_progress, 0, Qt::AlignHCenter);

    // The viewport is watched rather than the page, because its width also changes when the
    // vertical scroll bar comes or goes.
    m_scroll->viewport()->installEventFilter(this);
    connect(platform::ScreenMetrics::instance(), &platform::ScreenMetrics::changed, this,
        &DeviceStatusHandlerPage::buildStatusContent);
    buildStatusContent();
}

void DeviceStatusHandlerPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Show events come again whenever the page is hidden and shown; the flag keeps the lookup and
    // the camera preparation to the first.
    if (m_lookupStarted)
        return;
    m_lookupStarted = true;
    // With this page as the timer's context, the call is dropped if the page is destroyed first.
    QTimer::singleShot(0, this, [this] { handleDeviceStatus(); });
    // The face pages that follow open the computer's camera: its module gets ready meanwhile,
    // off the window's thread (the camera stand-in of test builds needs none).
    if (BuildSettings::CAMERA_TEST_IMAGE().isEmpty())
        platform::ModuleLoader::prepareCameraFactory();
}

bool DeviceStatusHandlerPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize)
        placeColumn();
    // The resize is only observed, so it still reaches the viewport.
    return QWidget::eventFilter(watched, event);
}

QCoro::Task<> DeviceStatusHandlerPage::handleDeviceStatus()
{
    // The guard lives in the coroutine's own frame and can be asked after the page is gone. No
    // member may be touched between the co_await and that check.
    QPointer<DeviceStatusHandlerPage> self(this);
    DashboardProvider& dashboard = AppProvider::registry().of<DashboardProvider>();
    const std::optional<QString> status = co_await dashboard.checkDeviceDetails();
    if (!self) // the page went while the lookup ran: nothing is kept and nothing is pushed
        co_return;
    // Both are set before the rebuild, which reads them to choose the look.
    m_status = status;
    m_isChecking = false;
    buildStatusContent();
    const QString next = routeFor(status, dashboard.deviceProfileImage());
    if (next.isEmpty())
        co_return;
    // Outside a navigator there is nowhere to push, and the page simply keeps showing the status.
    if (platform::Navigator* navigator = platform::Navigator::of(this))
        navigator->pushNamed(next);
}

void DeviceStatusHandlerPage::buildStatusContent()
{
    // Runs many times over the page's life, so it only sets properties of the widgets the
    // constructor made and creates none.
    const Sizes sizes = sizesFor(screenSize().width());
    const StatusLook look = lookFor(m_isChecking, m_status);

    const double d = sizes.dimensionFactor;
    const double padding = 24 * d;
    m_rows->setContentsMargins(px(padding), px(padding), px(padding), px(padding));

    const qreal dpr = devicePixelRatioF();
    const int iconSide = px(sizes.iconSize);
    m_icon->setPixmap(platform::MaterialIcons::pixmap(look.icon, iconSide, look.color, dpr));
    m_icon->setFixedSize(iconSide, iconSide);
    m_iconGap->setFixedHeight(px(24 * sizes.spacingFactor));
    m_titleGap->setFixedHeight(px(16 * sizes.spacingFactor));

    // At a window width of 700 the factor is 1.0 * 1.8, so a title of 22 becomes 39.6 and a text
    // of 16 becomes 28.8.
    const double textScale = sizes.textFactor * kPlatformTextFactor;
    // The page stands on the theme's own background: its ink at the title's and the text's opacity
    // (black at 87 % and 54 % in the light theme).
    const QColor ink = AppTheme::current().onSurfaceColor;
    // Alpha runs to 255, so 222 gives the 87 % and 138 the 54 %.
    const auto inkAt = [&ink](int alpha) { return QColor(ink.red(), ink.green(), ink.blue(), alpha); };
    platform::TextStyle { {}, 700, look.titleSize * textScale, inkAt(222) }.applyTo(m_title);
    m_title->setText(look.title);
    platform::TextStyle { {}, {}, look.textSize * textScale, inkAt(138) }.applyTo(m_text);
    m_text->setContentsMargins(px(20 * d), 0, px(20 * d), 0);
    m_text->setLineHeightPercent(look.lineHeightPercent);
    m_text->setText(look.text);

    // A box layout gives hidden widgets no room. The gap goes together with the circle, or empty
    // space would remain under the text and push the centred content up.
    m_progressGap->setVisible(m_isChecking);
    m_progress->setVisible(m_isChecking);
    m_progressGap->setFixedHeight(px(32 * sizes.spacingFactor));
    m_progress->setFixedSize(px(30 * d), px(30 * d));
    // New texts, sizes or visibility change the height needed, and the column's fixed height does
    // not follow by itself.
    placeColumn();
}

void DeviceStatusHandlerPage::placeColumn()
{
    const int available = m_scroll->viewport()->width();
    // A viewport of 801 gives a column of 600, while one of 800 is filled completely.
    const int width = available > kNarrowColumnAbove ? int(kColumnWidth) : qMax(0, available);
    m_column->setFixedWidth(width);
    // The height is asked for at the width just fixed, since the wrapping depends on it; the rows'
    // margins are included. The size hint serves when the layout has no height for a width.
    const int height = m_rows->hasHeightForWidth() ? m_rows->totalHeightForWidth(width) : -1;
    m_column->setFixedHeight(height >= 0 ? height : m_rows->totalSizeHint().height());
}
