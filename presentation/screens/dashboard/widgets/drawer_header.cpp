/*
 * Builds the student's block at the top of the drawer and keeps its texts fitted to the drawer's
 * width. showStudent stores the full name and code, applySize sets the fonts and the picture's
 * measures, and both end in placeTexts, which cuts the stored texts anew for the labels. The
 * background is painted behind the child widgets, and a click on the picture goes to the
 * navigation provider.
 */
#include "presentation/screens/dashboard/widgets/drawer_header.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QVBoxLayout>

#include "app/constants/app_colors.h"
#include "app/providers/app_provider.h"
#include "app/providers/navigation_provider.h"
#include "platform/ui/provider_registry.h"
#include "platform/widgets/material_icons.h"
#include "platform/widgets/network_image.h"
#include "presentation/screens/dashboard/widgets/dashboard_style.h"
#include "presentation/screens/dashboard/widgets/drawer_chip.h"
#include "presentation/screens/dashboard/widgets/student_details.h"
#include "presentation/widgets/custom_text_widget.h"
#include "presentation/widgets/global_svg_widget.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kPadding = 20;
constexpr qreal kRadius = 28;
constexpr int kRing = 3; // the white ring around the picture

// `text` in at most `lines` lines of `width`, the last one cut with an ellipsis when it does not fit.
QString elideToLines(const QString& text, const QFont& font, int width, int lines)
{
    // QTextLayout finds the line breaks for this font and width; the lines are then joined with
    // explicit line feeds, so the label receives text that is already broken.
    QTextLayout layout(text, font);
    layout.beginLayout();
    QStringList out;
    for (int i = 0; i < lines; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        const QString part = text.mid(line.textStart(), line.textLength());
        // On the last permitted line with text left over, everything from that line's start is
        // elided as one string, so the ellipsis stands for all that is missing. simplified() turns
        // line feeds and runs of spaces into single spaces, which keeps the result on one line.
        if (i == lines - 1 && line.textStart() + line.textLength() < text.size())
            out << QFontMetrics(font).elidedText(text.mid(line.textStart()).simplified(), Qt::ElideRight, width);
        else
            out << part.trimmed();
    }
    layout.endLayout();
    return out.join(u'\n');
}

}

DrawerHeader::DrawerHeader(const DrawerSizeConfig& size, QWidget* parent)
    : QWidget(parent)
    , m_size(size)
{
    setObjectName(u"drawerHeader"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kPadding, kPadding + 4, kPadding, kPadding + 2);
    layout->setSpacing(10);

    m_ring = new DrawerChip(AppColors::white, this);
    // A child of the ring that no layout manages; applySize places it by hand.
    m_avatar = new platform::NetworkImage(m_ring);
    m_avatar->setObjectName(u"drawerAvatar"_s);
    m_avatar->setCursor(Qt::PointingHandCursor);
    m_avatar->setToolTip(u"Profile"_s);
    m_avatar->setFit(platform::NetworkImage::Fit::Cover);
    m_avatar->setClip(platform::NetworkImage::Clip::Circle);
    connect(m_avatar, &platform::NetworkImage::clicked, this,
        [] { AppProvider::registry().of<NavigationProvider>().navigateTo(); });
    layout->addWidget(m_ring, 0, Qt::AlignHCenter);

    m_name = new QLabel(this);
    m_name->setObjectName(u"drawerName"_s);
    m_name->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_name);

    auto* chip = new DrawerChip(DashboardStyle::translucentWhite(), this);
    auto* chipRow = new QHBoxLayout(chip);
    chipRow->setContentsMargins(14, 4, 14, 4);
    m_code = new QLabel(chip);
    m_code->setObjectName(u"drawerStudentCode"_s);
    m_code->setAlignment(Qt::AlignCenter);
    chipRow->addWidget(m_code);
    layout->addWidget(chip, 0, Qt::AlignHCenter);

    // Comes last because it uses the ring, the picture and both labels.
    applySize(size);
}

void DrawerHeader::applySize(const DrawerSizeConfig& size)
{
    // Compared with m_pictureSize, not with m_size: the constructor has already set m_size, while
    // m_pictureSize starts at 0, so the first call sets up the picture too.
    const bool resized = size.avatarSize != m_pictureSize;
    m_size = size;
    if (resized) {
        m_pictureSize = size.avatarSize;
        // The ring shows on both sides: a picture size of 80 leaves 80 - 2 * 3 = 74 for the image,
        // placed at (3, 3).
        const int inner = m_pictureSize - 2 * kRing;
        m_ring->setFixedSize(m_pictureSize, m_pictureSize);
        m_avatar->setGeometry(kRing, kRing, inner, inner);
        m_avatar->setLoadingPlaceholder(
            platform::MaterialIcons::icon(platform::MaterialIcons::person, m_pictureSize, AppColors::white), 0.5,
            AppColors::grayColor);
        // The lambda holds the inner size by value, so the placeholder has to be made again
        // whenever the picture size changes.
        m_avatar->setErrorPlaceholder(GlobalSvgWidget::scaledPicture(u"assets/svgs/profile_thumbnail.svg"_s,
            platform::BoxFit::Contain, [inner] { return QSizeF(inner, inner); }));
    }
    // The fonts are set before placeTexts, which measures with the labels' fonts; in the other
    // order the texts would be cut for the previous size.
    CustomTextWidget::headingTextMedium(AppColors::white, size.nameFontSize).applyTo(m_name);
    CustomTextWidget::bodyTextNormal(AppColors::white, size.codeFontSize).applyTo(m_code);
    placeTexts();
}

void DrawerHeader::showStudent(const StudentDetails& student)
{
    // Asked for once while the drawer is open, not again at every notification.
    if (QUrl(student.image) != m_avatar->url() || m_avatar->state() == platform::NetworkImage::State::Empty)
        m_avatar->setUrl(QUrl(student.image));
    // The uncut texts are kept because a wider drawer may have room for more than the labels show
    // now.
    m_nameText = student.name;
    m_codeText = student.code;
    placeTexts();
}

void DrawerHeader::placeTexts()
{
    // A drawer 280 wide leaves 280 - 2 * 20 = 240 for the name. The code gets 240 - 28 = 212,
    // since its chip has a margin of 14 on each side.
    const int textWidth = m_size.drawerWidth - 2 * kPadding;
    m_name->setText(elideToLines(m_nameText, m_name->font(), textWidth, 2));
    // The tooltip carries the whole name, so it can be read even when the label is cut.
    m_name->setToolTip(m_nameText);
    m_code->setText(QFontMetrics(m_code->font()).elidedText(m_codeText, Qt::ElideRight, textWidth - 28));
    m_code->setToolTip(m_codeText);
}

void DrawerHeader::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    QPainterPath path;
    path.moveTo(r.topLeft());
    path.lineTo(r.topRight());
    // The sides stop 28 px above the lower edge; each curve then uses the corner itself as its
    // control point, which rounds it, while the upper corners stay square.
    path.lineTo(r.right(), r.bottom() - kRadius);
    path.quadTo(r.bottomRight(), QPointF(r.right() - kRadius, r.bottom()));
    path.lineTo(r.left() + kRadius, r.bottom());
    path.quadTo(r.bottomLeft(), QPointF(r.left(), r.bottom() - kRadius));
    path.closeSubpath();
    p.fillPath(path, DashboardStyle::darkGradient(r));
}
