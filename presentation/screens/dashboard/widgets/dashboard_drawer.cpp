#include "presentation/screens/dashboard/widgets/dashboard_drawer.h"

#include <QEnterEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextLayout>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

#include "app/constants/app_colors.h"
#include "app/providers/app_provider.h"
#include "app/providers/dashboard_provider.h"
#include "app/providers/navigation_provider.h"
#include "core/utils/app_version.h"
#include "presentation/widgets/gradient_icon.h"
#include "platform/ui/navigator.h"
#include "platform/ui/provider_registry.h"
#include "platform/ui/screen_util.h"
#include "platform/widgets/material_icons.h"
#include "platform/widgets/network_image.h"
#include "platform/widgets/side_drawer.h"
#include "presentation/screens/dashboard/widgets/dashboard_style.h"
#include "presentation/widgets/custom_dialog.h"
#include "presentation/widgets/custom_text_widget.h"
#include "presentation/widgets/global_svg_widget.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kHoverMs = 200;
constexpr int kFadeInMs = 300;
constexpr int kEntryMarginX = 10; // between the drawer's edge and an entry's highlight
constexpr int kEntryMarginY = 3;
constexpr int kEntryPadding = 8; // between the highlight's edge and the icon box
constexpr int kHeaderPadding = 20;
constexpr qreal kHeaderRadius = 28;
constexpr int kRing = 3; // the white ring around the header picture

DashboardProvider& dashboard()
{
    return AppProvider::registry().of<DashboardProvider>();
}

// `text` in at most `lines` lines of `width`, the last one cut with an ellipsis when it does not fit.
QString elideToLines(const QString& text, const QFont& font, int width, int lines)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    QStringList out;
    for (int i = 0; i < lines; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        const QString part = text.mid(line.textStart(), line.textLength());
        if (i == lines - 1 && line.textStart() + line.textLength() < text.size())
            out << QFontMetrics(font).elidedText(text.mid(line.textStart()).simplified(), Qt::ElideRight, width);
        else
            out << part.trimmed();
    }
    layout.endLayout();
    return out.join(u'\n');
}

// The header's panel: the dark gradient with rounded lower corners.
class HeaderPanel final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = rect();
        QPainterPath path;
        path.moveTo(r.topLeft());
        path.lineTo(r.topRight());
        path.lineTo(r.right(), r.bottom() - kHeaderRadius);
        path.quadTo(r.bottomRight(), QPointF(r.right() - kHeaderRadius, r.bottom()));
        path.lineTo(r.left() + kHeaderRadius, r.bottom());
        path.quadTo(r.bottomLeft(), QPointF(r.left(), r.bottom() - kHeaderRadius));
        path.closeSubpath();
        p.fillPath(path, DashboardStyle::darkGradient(r));
    }
};

// A filled pill (a circle when it is square): behind a label, or the ring around the picture.
class Chip final : public QWidget {
public:
    Chip(const QColor& color, QWidget* parent)
        : QWidget(parent)
        , m_color(color)
    { }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_color);
        p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    }

private:
    QColor m_color;
};

// The full-width Logout button on its blue gradient.
class LogoutButton final : public QAbstractButton {
public:
    LogoutButton(const DrawerSizeConfig& size, QWidget* parent)
        : QAbstractButton(parent)
        , m_size(size)
    {
        setObjectName(u"drawerLogout"_s);
        setText(u"Logout"_s);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setFixedHeight(50);
        setAttribute(Qt::WA_Hover);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath path;
        path.addRoundedRect(r, 12, 12);
        p.fillPath(path, DashboardStyle::blueGradient(r));
        if (underMouse() || hasFocus())
            p.fillPath(path, QColor(255, 255, 255, 30));
        const int iconSize = m_size.itemFontSize + 20;
        const QFont font = CustomTextWidget::bodyTextMedium(Qt::white, m_size.itemFontSize).font();
        const int textWidth = QFontMetrics(font).horizontalAdvance(text());
        const int gap = 10;
        const double x = (width() - (iconSize + gap + textWidth)) / 2.0;
        platform::MaterialIcons::paint(p, QRectF(x, (height() - iconSize) / 2.0, iconSize, iconSize),
            platform::MaterialIcons::logout, iconSize, Qt::white);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRectF(x + iconSize + gap, 0, textWidth + 2, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    }

private:
    DrawerSizeConfig m_size;
};

}

// ---------------------------------------------------------------------------------------------

DrawerEntry::DrawerEntry(
    int index, const DrawerItem& item, const DrawerSizeConfig& size, DashboardDrawer* drawer, QWidget* parent)
    : QAbstractButton(parent)
    , m_index(index)
    , m_item(item)
    , m_size(size)
    , m_drawer(drawer)
{
    setObjectName(u"drawerEntry"_s + QString::number(index));
    setText(item.label);
    setAccessibleName(item.label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_icon = new GradientIcon(item.icon, size.itemIconSize, DashboardStyle::whiteGradient(), this);
    m_icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_icon->installEventFilter(this); // it resizes itself when the window's scale changes
    m_animation = new QVariantAnimation(this);
    m_animation->setDuration(kHoverMs);
    m_animation->setEasingCurve(QEasingCurve::InOutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_highlight = v.toDouble();
        update();
    });
}

QSize DrawerEntry::sizeHint() const
{
    return QSize(m_size.drawerWidth, m_size.itemIconBoxSize + 2 * (kEntryMarginY + kEntryPadding));
}

void DrawerEntry::setHighlighted(bool highlighted)
{
    if (highlighted == m_highlighted)
        return;
    m_highlighted = highlighted;
    m_animation->stop();
    const double target = highlighted ? 1.0 : 0.0;
    if (!platform::Navigator::animationsEnabled()) {
        m_highlight = target;
        update();
        return;
    }
    m_animation->setStartValue(m_highlight);
    m_animation->setEndValue(target);
    m_animation->start();
}

QRectF DrawerEntry::boxRect() const
{
    const double box = m_size.itemIconBoxSize;
    return QRectF(kEntryMarginX + kEntryPadding, (height() - box) / 2.0, box, box);
}

void DrawerEntry::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    placeIcon();
}

bool DrawerEntry::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_icon && event->type() == QEvent::Resize)
        placeIcon();
    return QAbstractButton::eventFilter(watched, event);
}

void DrawerEntry::placeIcon()
{
    // The icon's own box may be wider or higher than the entry's box: it is centred on it and the
    // entry shows only what falls inside the box.
    const QPointF centre = boxRect().center();
    m_icon->move(
        int(std::lround(centre.x() - m_icon->width() / 2.0)), int(std::lround(centre.y() - m_icon->height() / 2.0)));
    const QRect box = boxRect().toAlignedRect();
    m_icon->setMask(QRegion(box.translated(-m_icon->pos())));
}

void DrawerEntry::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    if (m_drawer)
        m_drawer->setHoveredIndex(m_index);
}

void DrawerEntry::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    if (m_drawer && m_drawer->hoveredIndex() == m_index)
        m_drawer->setHoveredIndex(std::nullopt);
}

void DrawerEntry::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double t = m_highlight;
    const QRectF row = QRectF(rect()).adjusted(kEntryMarginX, kEntryMarginY, -kEntryMarginX, -kEntryMarginY);

    // The highlight: a faint dark blue background and border.
    if (t > 0 || hasFocus()) {
        QColor fill = AppColors::darkBlue;
        fill.setAlphaF(0.06 * qMax(t, hasFocus() ? 0.6 : 0.0));
        QColor border = AppColors::darkBlue;
        border.setAlphaF(0.18 * qMax(t, hasFocus() ? 0.8 : 0.0));
        p.setPen(QPen(border, 1));
        p.setBrush(fill);
        p.drawRoundedRect(row.adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }

    // The icon box: the gradient at 80 % at rest, full and with a shadow when highlighted.
    const QRectF box = boxRect();
    const qreal radius = box.width() * 0.22;
    if (t > 0) {
        for (int i = 3; i >= 1; --i) {
            QColor shadow = AppColors::darkBlue;
            shadow.setAlphaF(0.07 * t);
            p.setPen(Qt::NoPen);
            p.setBrush(shadow);
            p.drawRoundedRect(box.adjusted(-i, 2 + i * 0.5, i, 2 + i * 1.5), radius + i, radius + i);
        }
    }
    p.setPen(Qt::NoPen);
    p.setBrush(DashboardStyle::darkGradient(box, 0.8 + 0.2 * t));
    p.drawRoundedRect(box, radius, radius);

    // The label, dark blue when highlighted.
    const QColor rest = AppColors::primaryColor;
    const QColor lit = AppColors::darkBlue;
    const QColor color = QColor::fromRgbF(rest.redF() + (lit.redF() - rest.redF()) * t,
        rest.greenF() + (lit.greenF() - rest.greenF()) * t, rest.blueF() + (lit.blueF() - rest.blueF()) * t);
    const QFont font = CustomTextWidget::bodyTextMedium(color, m_size.itemFontSize).font();
    const double arrowSize = 14;
    const double textLeft = box.right() + 14;
    const double textRight = row.right() - kEntryPadding - arrowSize - 6;
    p.setFont(font);
    p.setPen(color);
    p.drawText(QRectF(textLeft, 0, textRight - textLeft, height()), Qt::AlignVCenter | Qt::AlignLeft,
        QFontMetrics(font).elidedText(text(), Qt::ElideRight, int(textRight - textLeft)));

    // The forward arrow of the highlighted entry.
    if (t > 0) {
        QColor arrow = AppColors::darkBlue;
        arrow.setAlphaF(t);
        platform::MaterialIcons::paint(p,
            QRectF(row.right() - kEntryPadding - arrowSize - 4 * (1 - t), (height() - arrowSize) / 2.0, arrowSize,
                arrowSize),
            platform::MaterialIcons::arrowForwardIos, arrowSize, arrow);
    }
}

// ---------------------------------------------------------------------------------------------

const QList<DrawerItem>& DashboardDrawer::drawerItems()
{
    static const QList<DrawerItem> items {
        { u"assets/svgs/velmora_logo_white.svg"_s, u"Home"_s, std::nullopt, 0 },
        { u"assets/svgs/icons/career.svg"_s, u"Career"_s, u"/career"_s, 0 },
        { u"assets/svgs/icons/exam_report.svg"_s, u"Examination"_s, u"/examReport"_s, 0 },
        { u"assets/svgs/icons/exam_report.svg"_s, u"Answer Review"_s, u"/answerReview"_s, 0 },
        { u"assets/svgs/icons/evaluation_icon.svg"_s, u"Evaluation Forms"_s, u"/teacherEvaluationRoute"_s, 0 },
        { u"assets/svgs/icons/vle.svg"_s, u"VLE"_s, std::nullopt, 2 },
        { u"assets/svgs/icons/timetable.svg"_s, u"Timetable"_s, std::nullopt, 1 },
        { u"assets/svgs/icons/attendance.svg"_s, u"Attendance"_s, u"/attendancePage"_s, 0 },
        { u"assets/svgs/icons/courses.svg"_s, u"My Courses"_s, u"/coursesPage"_s, 0 },
        { u"assets/svgs/icons/fees.svg"_s, u"Fees"_s, u"/feeRoute"_s, 0 },
        { u"assets/svgs/icons/request.svg"_s, u"Inquiry"_s, std::nullopt, 3 },
        { u"assets/svgs/icons/privilege_icon.svg"_s, u"Privilege Club"_s, u"/privilegeClubPage"_s, 0 },
        { u"assets/svgs/icons/events.svg"_s, u"Events"_s, u"/eventsPage"_s, 0 },
        { u"assets/svgs/icons/settings.svg"_s, u"Settings"_s, u"/settingsPage"_s, 0 },
    };
    return items;
}

DrawerSizeConfig DashboardDrawer::getSizeConfig(double width)
{
    if (width >= 1920)
        return { 450, 90, 18, 80, 10, 11, 9, 11 };
    if (width >= 1440)
        return { 350, 85, 20, 60, 11, 11, 9, 11 };
    if (width >= 1024)
        return { 300, 90, 20, 50, 11, 11, 11, 10 };
    return { 280, 90, 20, 60, 11, 10, 11, 9 };
}

DrawerSizeConfig DashboardDrawer::getSizeConfig()
{
    return getSizeConfig(platform::MediaQuery::of().size.width());
}

DashboardDrawer::DashboardDrawer(const QString& evaluationTargetKey, QWidget* parent)
    : QWidget(parent)
    , m_evaluationKey(evaluationTargetKey)
    , m_size(getSizeConfig())
{
    setObjectName(u"dashboardDrawer"_s);
    setFixedWidth(m_size.drawerWidth);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    buildHeader(column);

    auto* line = new QWidget(this);
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette linePal = line->palette();
    linePal.setColor(QPalette::Window, AppColors::dividerColor);
    line->setPalette(linePal);
    column->addSpacing(8);
    column->addWidget(line);

    m_list = new QScrollArea(this);
    m_list->setObjectName(u"drawerEntries"_s);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setWidgetResizable(true);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->verticalScrollBar()->setStyleSheet(
        u"QScrollBar:vertical { background: transparent; width: 6px; margin: 2px 1px 2px 0; }"
        "QScrollBar::handle:vertical { background: rgba(32, 65, 132, 70); border-radius: 2px; min-height: 30px; }"
        "QScrollBar::handle:vertical:hover { background: rgba(32, 65, 132, 130); }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }"_s);
    auto* listBody = new QWidget;
    listBody->setAutoFillBackground(false);
    auto* entries = new QVBoxLayout(listBody);
    entries->setContentsMargins(0, 6, 0, 6);
    entries->setSpacing(0);
    const QList<DrawerItem>& items = drawerItems();
    for (int i = 0; i < items.size(); ++i) {
        auto* entry = new DrawerEntry(i, items[i], m_size, this, listBody);
        if (items[i].label == u"Evaluation Forms"_s)
            entry->setObjectName(m_evaluationKey);
        connect(entry, &QAbstractButton::clicked, this, [this, i] { handleDrawerItemTap(drawerItems().at(i)); });
        entries->addWidget(entry);
        m_entries << entry;
    }
    entries->addStretch(1);
    m_list->setWidget(listBody);
    column->addWidget(m_list, 1);

    auto* bottom = new QVBoxLayout;
    bottom->setContentsMargins(12, 8, 12, 12);
    bottom->setSpacing(10);
    bottom->addWidget(buildLogoutButton());
    bottom->addWidget(buildVersionChip(), 0, Qt::AlignHCenter);
    column->addLayout(bottom);

    connect(&dashboard(), &platform::ChangeNotifier::changed, this, &DashboardDrawer::refreshHeader);
    refreshHeader();
    readVersion();
    fadeIn();
}

void DashboardDrawer::buildHeader(QVBoxLayout* column)
{
    auto* header = new HeaderPanel(this);
    header->setObjectName(u"drawerHeader"_s);
    auto* layout = new QVBoxLayout(header);
    layout->setContentsMargins(kHeaderPadding, kHeaderPadding + 4, kHeaderPadding, kHeaderPadding + 2);
    layout->setSpacing(10);

    const int size = m_size.avatarSize;
    auto* ring = new Chip(Qt::white, header);
    ring->setFixedSize(size, size);
    m_avatar = new platform::NetworkImage(ring);
    m_avatar->setObjectName(u"drawerAvatar"_s);
    m_avatar->setGeometry(kRing, kRing, size - 2 * kRing, size - 2 * kRing);
    m_avatar->setCursor(Qt::PointingHandCursor);
    m_avatar->setToolTip(u"Profile"_s);
    m_avatar->setFit(platform::NetworkImage::Fit::Cover);
    m_avatar->setClip(platform::NetworkImage::Clip::Circle);
    m_avatar->setLoadingPlaceholder(
        platform::MaterialIcons::icon(platform::MaterialIcons::person, size, Qt::white), 0.5, AppColors::grayColor);
    const int inner = size - 2 * kRing;
    m_avatar->setErrorPlaceholder(GlobalSvgWidget::scaledPicture(
        u"assets/svgs/profile_thumbnail.svg"_s, platform::BoxFit::Contain, [inner] { return QSizeF(inner, inner); }));
    connect(m_avatar, &platform::NetworkImage::clicked, this,
        [] { AppProvider::registry().of<NavigationProvider>().navigateTo(); });
    layout->addWidget(ring, 0, Qt::AlignHCenter);

    m_name = new QLabel(header);
    m_name->setObjectName(u"drawerName"_s);
    m_name->setAlignment(Qt::AlignCenter);
    CustomTextWidget::headingTextMedium(Qt::white, m_size.nameFontSize).applyTo(m_name);
    layout->addWidget(m_name);

    auto* chip = new Chip(QColor(255, 255, 255, 46), header);
    auto* chipRow = new QHBoxLayout(chip);
    chipRow->setContentsMargins(14, 4, 14, 4);
    m_code = new QLabel(chip);
    m_code->setObjectName(u"drawerStudentCode"_s);
    m_code->setAlignment(Qt::AlignCenter);
    CustomTextWidget::bodyTextNormal(Qt::white, m_size.codeFontSize).applyTo(m_code);
    chipRow->addWidget(m_code);
    layout->addWidget(chip, 0, Qt::AlignHCenter);

    column->addWidget(header);
}

QWidget* DashboardDrawer::buildLogoutButton()
{
    auto* button = new LogoutButton(m_size, this);
    connect(button, &QAbstractButton::clicked, this, [this] { CustomDialog::showLogoutDialog(this); });
    return button;
}

QWidget* DashboardDrawer::buildVersionChip()
{
    auto* chip = new Chip(QColor::fromRgba(0xFFEEEEEE), this);
    chip->setObjectName(u"drawerVersionChip"_s);
    auto* row = new QHBoxLayout(chip);
    row->setContentsMargins(10, 4, 14, 4);
    row->setSpacing(6);
    const int iconSize = m_size.versionFontSize + 20;
    auto* icon = new QLabel(chip);
    icon->setPixmap(platform::MaterialIcons::pixmap(
        platform::MaterialIcons::infoOutline, iconSize, AppColors::primaryColor, devicePixelRatioF()));
    icon->setFixedSize(iconSize, iconSize);
    row->addWidget(icon);
    m_version = new QLabel(u"Version-"_s, chip);
    m_version->setObjectName(u"drawerVersion"_s);
    CustomTextWidget::bodyTextBold(AppColors::blackPearl, m_size.versionFontSize).applyTo(m_version);
    row->addWidget(m_version);
    return chip;
}

QString DashboardDrawer::versionText() const
{
    return m_version->text();
}

QCoro::Task<> DashboardDrawer::readVersion()
{
    QPointer self(this);
    const QString version = co_await getAppVersion();
    if (self)
        m_version->setText(u"Version-"_s + version);
}

void DashboardDrawer::refreshHeader()
{
    const DashboardProvider& provider = dashboard();
    const auto& info = provider.userinfo();
    const Profile& profile = provider.profile();
    auto pick = [](const std::optional<QString>& value, const QString& fallback) {
        return value && !value->isEmpty() ? *value : fallback;
    };
    const QString image = info ? pick(info->image(), profile.image()) : profile.image();
    m_nameText = info ? pick(info->name(), profile.name()) : profile.name();
    m_codeText = info ? pick(info->studentId(), profile.studentCode()) : profile.studentCode();

    // Asked for once while the drawer is open, not again at every notification.
    if (QUrl(image) != m_avatar->url() || m_avatar->state() == platform::NetworkImage::State::Empty)
        m_avatar->setUrl(QUrl(image));
    const int textWidth = m_size.drawerWidth - 2 * kHeaderPadding;
    m_name->setText(elideToLines(m_nameText, m_name->font(), textWidth, 2));
    m_name->setToolTip(m_nameText);
    m_code->setText(QFontMetrics(m_code->font()).elidedText(m_codeText, Qt::ElideRight, textWidth - 28));
    m_code->setToolTip(m_codeText);
}

DrawerEntry* DashboardDrawer::evaluationEntry() const
{
    for (DrawerEntry* entry : m_entries)
        if (entry->objectName() == m_evaluationKey)
            return entry;
    return nullptr;
}

void DashboardDrawer::revealEntry(DrawerEntry* entry)
{
    if (entry)
        m_list->ensureWidgetVisible(entry, 0, 0);
}

void DashboardDrawer::setHoveredIndex(std::optional<int> index)
{
    m_hovered = index;
    for (DrawerEntry* entry : m_entries)
        entry->setHighlighted(index && entry->index() == *index);
}

void DashboardDrawer::handleDrawerItemTap(const DrawerItem& item)
{
    dashboard().setIndex(item.tabIndex);
    platform::Navigator* navigator = platform::Navigator::of(this);
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* drawer = qobject_cast<platform::SideDrawer*>(w)) {
            drawer->close();
            break;
        }
    }
    if (item.route && navigator)
        navigator->pushNamed(*item.route);
}

void DashboardDrawer::fadeIn()
{
    if (!platform::Navigator::animationsEnabled())
        return;
    auto* effect = new QGraphicsOpacityEffect(this);
    effect->setOpacity(0);
    setGraphicsEffect(effect);
    auto* fade = new QPropertyAnimation(effect, "opacity", this);
    fade->setDuration(kFadeInMs);
    fade->setEasingCurve(QEasingCurve::InOutCubic);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    // The effect renders the whole drawer off screen on every paint: it goes once the fade is done.
    connect(fade, &QPropertyAnimation::finished, this, [this] { setGraphicsEffect(nullptr); });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}
