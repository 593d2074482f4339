/*
 * Builds what the gallery's pages share: a bar with a back button and a title, a page frame that
 * puts the bar above a stack of bodies, and a scroll area for content. The bar has no layout of
 * its own: setMetrics() and every resize lead to place(), which positions both children and cuts
 * the title to the room left. The two free functions hand back containers for the caller to fill.
 */
#include "presentation/screens/dashboard/pages/video_gallery/gallery_app_bar.h"

#include <QLabel>
#include <QScrollArea>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/ui/navigator.h"
#include "platform/widgets/material_icons.h"
#include "presentation/widgets/custom_text_widget.h"

using namespace Qt::StringLiterals;

namespace {
constexpr int kButton = 48;
}

GalleryAppBar::GalleryAppBar(const QString& title, bool centred, QWidget* parent)
    : QWidget(parent)
    , m_fullTitle(title)
    , m_centred(centred)
{
    setObjectName(u"galleryAppBar"_s);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setFixedHeight(kHeight);

    m_back = new QToolButton(this);
    m_back->setObjectName(u"galleryBack"_s);
    m_back->setToolTip(u"Back"_s);
    m_back->setAccessibleName(u"Back"_s);
    m_back->setCursor(Qt::PointingHandCursor);
    m_back->setAutoRaise(true);
    m_back->setFixedSize(kButton, kButton);
    connect(m_back, &QToolButton::clicked, this, [this] { platform::Navigator::back(this); });

    m_title = new QLabel(this);
    m_title->setObjectName(u"galleryTitle"_s);
    m_title->setAlignment(m_centred ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter));
    // Comes after both children are made, since it sets the icon and the font on them and then
    // places them.
    setMetrics(18, 24, 10);
}

void GalleryAppBar::setMetrics(double titleSize, int iconSize, int leftPadding)
{
    m_leftPadding = leftPadding;
    m_back->setIcon(platform::MaterialIcons::icon(platform::MaterialIcons::arrowBack, iconSize, Qt::black));
    m_back->setIconSize(QSize(iconSize, iconSize));
    CustomTextWidget::headingTextBold(Qt::black, titleSize).applyTo(m_title);
    place();
}

void GalleryAppBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void GalleryAppBar::place()
{
    // The arrow keeps its 48 pixel square whatever the icon's size, so the title's left edge
    // depends on the padding alone. With a padding of 10 in a bar 400 wide, a centred title gets
    // 284 pixels from x = 58, and one after the arrow gets 318 from x = 66.
    m_back->move(m_leftPadding, (height() - kButton) / 2);
    const int left = m_leftPadding + kButton;
    // Centred in the bar, clear of the arrow on both sides; else right after the arrow.
    const QRect area = m_centred ? QRect(left, 0, qMax(0, width() - 2 * left), height())
                                 : QRect(left + 8, 0, qMax(0, width() - left - 24), height());
    m_title->setGeometry(area);
    // Cut from the full title and not from the label's text, so that a bar made wider again gets
    // back the letters it lost.
    m_title->setText(m_title->fontMetrics().elidedText(m_fullTitle, Qt::ElideRight, area.width()));
}

QStackedLayout* frameGalleryPage(QWidget* page, GalleryAppBar* bar)
{
    page->setAutoFillBackground(true);
    QPalette pal = page->palette();
    pal.setColor(QPalette::Window, Qt::white);
    page->setPalette(pal);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(bar);
    auto* body = new QWidget(page);
    // The stretch gives the body all the height the fixed bar leaves. The stack returned below is
    // still empty.
    column->addWidget(body, 1);
    return new QStackedLayout(body);
}

QScrollArea* galleryScrollArea(const QString& name, QWidget* parent)
{
    auto* scroll = new QScrollArea(parent);
    scroll->setObjectName(name);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return scroll;
}
