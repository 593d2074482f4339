/*
 * Shows one video in three bodies built once and stacked: narrow, wide and full screen. There is a
 * single player box, which arrange() moves into the body that is due, so a change of layout keeps
 * the same player widget. The texts and the video section exist twice, for narrow and wide, and
 * showTexts() and applyMetrics() update both sets of texts, the hidden one too. Resizes, metric
 * changes and full-screen toggles all end in arrange(). The bodies must be built before any of
 * these run, since they use the widgets without null checks.
 */
#include "presentation/screens/dashboard/pages/video_gallery/video_player_screen.h"

#include <QChildEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/ui/material_colors.h"
#include "platform/ui/route.h"
#include "platform/ui/screen_util.h"
#include "platform/ui/text_style.h"
#include "platform/widgets/clamped_text.h"
#include "platform/widgets/material_icons.h"
#include "presentation/screens/dashboard/pages/video_gallery/gallery_app_bar.h"
#include "presentation/screens/dashboard/pages/video_gallery/gallery_card.h"
#include "presentation/screens/dashboard/pages/video_gallery/video_list_section.h"
#include "presentation/screens/dashboard/pages/video_gallery/video_player_frames.h"
#include "presentation/screens/dashboard/pages/video_gallery/video_player_widget.h"
#include "presentation/widgets/icon_button.h"
#include "presentation/widgets/responsive_dimension.h"

using namespace Qt::StringLiterals;
using namespace video_player;

namespace {

constexpr int kScrollBackMs = 300;
const QColor kNearBlack = QColor(0x21, 0x21, 0x21);

QWidget* gap(int height, QWidget* parent)
{
    auto* spacer = new QWidget(parent);
    spacer->setFixedHeight(height);
    return spacer;
}

QWidget* divider(QWidget* parent)
{
    auto* line = new QWidget(parent);
    line->setObjectName(u"playerDivider"_s);
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette pal = line->palette();
    pal.setColor(QPalette::Window, platform::MaterialColors::grey.shade(300));
    line->setPalette(pal);
    return line;
}

// Answers the route's back request: false keeps the page. In full screen the first request only
// leaves full screen, and a second one pops the page. A page that is already gone gives a null
// cast and lets the pop through.
QCoro::Task<bool> allowPop(QPointer<QWidget> page)
{
    auto* screen = qobject_cast<VideoPlayerScreen*>(page.data());
    if (screen && screen->isFullScreen()) {
        screen->toggleFullScreen();
        co_return false;
    }
    co_return true;
}

// Escaping has to come before the line breaks are put in, or the inserted break tags would be
// escaped too and show as text. An ampersand or angle bracket in the description thus appears
// literally, while each newline becomes a break.
QString descriptionHtml(const QString& text)
{
    return u"<div style=\"line-height:150%\">"_s + text.toHtmlEscaped().replace(u'\n', u"<br>"_s) + u"</div>"_s;
}

}

VideoPlayerScreen::VideoPlayerScreen(
    const VleVideoLink& video, const QString& categoryCode, const QString& categoryName, QWidget* parent)
    : QWidget(parent)
    , m_current(video)
    , m_categoryCode(categoryCode)
    , m_categoryName(categoryName)
{
    setObjectName(u"videoPlayerScreen"_s);
    m_bar = new GalleryAppBar(categoryName, false, this);
    m_bodies = frameGalleryPage(this, m_bar);

    // The box starts as a direct child of the page, outside every body; arrange() takes that
    // parent as the sign that it has not been placed yet.
    m_box = buildPlayerBox();
    m_narrow = buildNarrow();
    m_wide = buildWide();
    m_full = buildFullScreen();
    m_bodies->addWidget(m_narrow);
    m_bodies->addWidget(m_wide);
    m_bodies->addWidget(m_full);

    connect(
        platform::ScreenMetrics::instance(), &platform::ScreenMetrics::changed, this, &VideoPlayerScreen::applyMetrics);
    showTexts();
    applyMetrics();
}

VideoPlayerScreen::~VideoPlayerScreen() = default;

std::unique_ptr<platform::Route> VideoPlayerScreen::route(
    const VleVideoLink& video, const QString& categoryCode, const QString& categoryName)
{
    // The builder holds copies of its arguments, so the page can be created after the caller's own
    // objects are gone.
    auto route = std::make_unique<platform::Route>(
        [video, categoryCode, categoryName] { return new VideoPlayerScreen(video, categoryCode, categoryName); });
    platform::Route* raw = route.get();
    // The callback is stored in the route itself, so it holds a plain pointer; moving the
    // unique_ptr out to the caller does not change the route's address.
    route->setWillPop([raw] { return allowPop(raw->widget()); });
    return route;
}

bool VideoPlayerScreen::isLargeScreen(double windowWidth)
{
    return windowWidth > 900;
}

// Both bounds matter: 600 is still small, 601 to 900 is medium, and 901 is large.
bool VideoPlayerScreen::isMediumScreen(double windowWidth)
{
    return windowWidth > 600 && !isLargeScreen(windowWidth);
}

double VideoPlayerScreen::getVideoPlayerHeight(QSizeF window)
{
    if (isLargeScreen(window.width())) {
        // For a large window the height is 9/16 of 70% of the width, capped at 60% of the window's
        // height. At 1600 x 1000 that is 630, cut to 600; at 1000 x 900 it is 393.75, under the
        // cap of 540. A window 500 high has a cap of 300, below the floor of 350, and returns
        // early, because std::clamp is undefined when its lower bound exceeds the upper one.
        const double wanted = window.width() * 0.7 * 0.5625;
        const double lower = 350;
        const double upper = 0.6 * window.height();
        // In a short window the cap falls below the floor; the cap wins, so that the player still
        // fits the window.
        if (upper < lower)
            return upper;
        return std::clamp(wanted, lower, upper);
    }
    if (isMediumScreen(window.width()))
        return 0.35 * window.height();
    return 0.28 * window.height();
}

QSize VideoPlayerScreen::getContentPadding(double windowWidth)
{
    if (isLargeScreen(windowWidth))
        return { 32, 16 };
    if (isMediumScreen(windowWidth))
        return { 20, 12 };
    return { 16, 10 };
}

double VideoPlayerScreen::getTitleFontSize(double windowWidth)
{
    return galleryTextSize(windowWidth, 20, 18, 16);
}

double VideoPlayerScreen::getDescriptionFontSize(double windowWidth)
{
    return galleryTextSize(windowWidth, 15, 14, 13);
}

double VideoPlayerScreen::getSectionTitleFontSize(double windowWidth)
{
    return galleryTextSize(windowWidth, 18, 16, 14);
}

double VideoPlayerScreen::appBarTitleFontSize(double windowWidth)
{
    return galleryTextSize(windowWidth, 18, 16, 16);
}

int VideoPlayerScreen::backIconSize(double windowWidth)
{
    return isLargeScreen(windowWidth) ? 24 : 20;
}

// The window's width and the page's own width are tested separately, as the page may be narrower
// than the window. A window of 1300 with a body of 1100 stays narrow; a body of 1101 turns wide
// and leaves 701 beside the 400 side panel.
VideoPlayerScreen::Layout VideoPlayerScreen::layoutFor(double windowWidth, double bodyWidth)
{
    return isLargeScreen(windowWidth) && bodyWidth > kWideBodyAbove ? Layout::Wide : Layout::Narrow;
}

QWidget* VideoPlayerScreen::buildPlayerBox()
{
    // The YouTube player's own full-screen button enters and leaves the page's full screen, the
    // same as the page's buttons.
    m_player = new VideoPlayerWidget(
        m_current.videoLink().value_or(QString()), m_current.videoType().value_or(QString()), [this](bool fullScreen) {
            // toggleFullScreen() sets the flag before it tells the player, so a player that
            // reports the same state back finds it equal here and does not toggle again.
            if (fullScreen != m_fullScreen)
                toggleFullScreen();
        });
    // On a dark rounded square, darker under the pointer.
    m_fullScreenButton
        = iconButton(platform::MaterialIcons::fullscreen, 28, fullscreenTooltip, u"playerFullScreenButton"_s, nullptr,
            { .background = QColor(0, 0, 0, 179), .cornerRadius = 8, .hover = QColor(0, 0, 0, 230) });
    connect(m_fullScreenButton, &QAbstractButton::clicked, this, &VideoPlayerScreen::toggleFullScreen);
    // PlayerBox makes itself the parent of both widgets, which were created without one.
    return new PlayerBox(m_player, m_fullScreenButton, this);
}

// Leaves `section` null, for buildNarrow() and buildWide() to fill, and the outer margins to
// applyMetrics(). The section title has a different role in each layout: wide, it is the heading
// above the description; narrow, it comes last and introduces the video list placed under the
// texts.
VideoPlayerScreen::Texts VideoPlayerScreen::buildTexts(QWidget* parent, bool wide)
{
    Texts t;
    t.padded = new QWidget(parent);
    t.title = new platform::ClampedText(t.padded);
    t.title->setObjectName(u"playerTitle"_s);
    t.title->setMaxLines(2);
    t.title->setColor(kNearBlack);
    t.description = new QLabel(t.padded);
    t.description->setObjectName(u"playerDescription"_s);
    t.description->setWordWrap(true);
    t.description->setTextFormat(Qt::RichText);
    t.description->setTextInteractionFlags(Qt::TextSelectableByMouse);
    t.sectionTitle = new QLabel(t.padded);
    t.sectionTitle->setObjectName(u"playerSectionTitle"_s);
    t.sectionTitle->setWordWrap(true);
    auto* column = new QVBoxLayout(t.padded);
    column->setSpacing(0);
    if (wide) {
        t.sectionTitle->setText(descriptionHeadingText);
        column->addWidget(t.title);
        column->addWidget(gap(16, t.padded));
        column->addWidget(divider(t.padded));
        column->addWidget(gap(16, t.padded));
        column->addWidget(t.sectionTitle);
        column->addWidget(gap(8, t.padded));
        column->addWidget(t.description);
    } else {
        t.sectionTitle->setText(moreInText + m_categoryName);
        column->addWidget(gap(8, t.padded));
        column->addWidget(t.title);
        column->addWidget(gap(12, t.padded));
        column->addWidget(t.description);
        column->addWidget(gap(20, t.padded));
        column->addWidget(divider(t.padded));
        column->addWidget(gap(16, t.padded));
        column->addWidget(t.sectionTitle);
        column->addWidget(gap(12, t.padded));
    }
    return t;
}

// Hands back the slot and the texts through its reference parameters. The slot needs its own
// layout from the start, since arrange() adds the player box to that layout.
QVBoxLayout* VideoPlayerScreen::buildPlayerColumn(QScrollArea* scroll, QWidget*& slot, Texts& texts, bool wide)
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    slot = new QWidget(content);
    slot->setObjectName(wide ? u"widePlayerSlot"_s : u"narrowPlayerSlot"_s);
    (new QVBoxLayout(slot))->setContentsMargins(0, 0, 0, 0);
    column->addWidget(slot);
    texts = buildTexts(content, wide);
    column->addWidget(texts.padded);
    // The scroll area takes ownership of the content, which has no parent until here.
    scroll->setWidget(content);
    return column;
}

QWidget* VideoPlayerScreen::buildNarrow()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    m_narrowScroll = galleryScrollArea(u"narrowScroll"_s, page);
    // A bar that is always there keeps the viewport's width steady. The section's height depends
    // on its width, so a bar that came and went would change the content's height as well.
    m_narrowScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QVBoxLayout* column = buildPlayerColumn(m_narrowScroll, m_narrowSlot, m_narrowTexts, false);
    m_narrowTexts.section = new VideoListSection(
        m_categoryCode, m_categoryName, [this](const VleVideoLink& video) { selectVideo(video); });
    column->addWidget(m_narrowTexts.section);
    column->addStretch(1);
    layout->addWidget(m_narrowScroll);
    return page;
}

QWidget* VideoPlayerScreen::buildWide()
{
    auto* page = new QWidget;
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_wideScroll = galleryScrollArea(u"wideScroll"_s, page);
    buildPlayerColumn(m_wideScroll, m_wideSlot, m_wideTexts, true)->addStretch(1);
    // The side panel's width is fixed, so this column takes all the rest: 900 of a 1300 wide body.
    row->addWidget(m_wideScroll, 7);

    auto* side = new SidePanel(page);
    side->setObjectName(u"playerSidePanel"_s);
    side->setFixedWidth(kSidePanelWidth);
    auto* sideColumn = new QVBoxLayout(side);
    // One pixel at the left stays free for the line SidePanel paints there.
    sideColumn->setContentsMargins(1, 0, 0, 0);
    sideColumn->setSpacing(0);
    auto* headingBox = new QWidget(side);
    auto* headingPadding = new QVBoxLayout(headingBox);
    headingPadding->setContentsMargins(16, 16, 16, 16);
    m_sideHeading = new QLabel(moreInText + m_categoryName, headingBox);
    m_sideHeading->setObjectName(u"sidePanelHeading"_s);
    m_sideHeading->setWordWrap(true);
    // Styled once here; applyMetrics() leaves this heading at 16 for every window size.
    platform::TextStyle { {}, 600, 16, kNearBlack, false }.applyTo(m_sideHeading);
    headingPadding->addWidget(m_sideHeading);
    sideColumn->addWidget(headingBox);
    auto* sideScroll = galleryScrollArea(u"sideScroll"_s, side);
    sideScroll->viewport()->setAutoFillBackground(false);
    m_wideTexts.section = new VideoListSection(
        m_categoryCode, m_categoryName, [this](const VleVideoLink& video) { selectVideo(video); });
    m_wideTexts.section->setAutoFillBackground(false);
    sideScroll->setWidget(m_wideTexts.section);
    sideColumn->addWidget(sideScroll, 1);
    row->addWidget(side);
    return page;
}

// Both buttons only leave full screen; neither pops the page.
QWidget* VideoPlayerScreen::buildFullScreen()
{
    auto* page = new FullScreenPage;
    m_exitButton = page->exit;
    m_fullScreenBack = page->back;
    connect(m_exitButton, &QAbstractButton::clicked, this, &VideoPlayerScreen::toggleFullScreen);
    connect(m_fullScreenBack, &QAbstractButton::clicked, this, &VideoPlayerScreen::toggleFullScreen);
    return page;
}

void VideoPlayerScreen::toggleFullScreen()
{
    // The flag must change first: the player's callback compares against it, and arrange() picks
    // the layout from it.
    m_fullScreen = !m_fullScreen;
    m_player->setFullScreen(m_fullScreen);
    arrange();
}

void VideoPlayerScreen::selectVideo(const VleVideoLink& video)
{
    m_current = video;
    showTexts();
    m_player->setVideo(video.videoLink().value_or(QString()), video.videoType().value_or(QString()));
    // Only the wide column is scrolled back to the top; the narrow page stays where the reader
    // left it. With no start value set, the animation runs from the bar's current position, and it
    // deletes itself when done.
    if (m_layout == Layout::Wide) {
        auto* animation = new QPropertyAnimation(m_wideScroll->verticalScrollBar(), "value", this);
        animation->setDuration(kScrollBackMs);
        animation->setEasingCurve(QEasingCurve::OutCubic);
        animation->setEndValue(0);
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    }
}

void VideoPlayerScreen::showTexts()
{
    // The fallback text stands in for an absent description only; one that is present but empty
    // stays empty.
    const QString description = m_current.description().value_or(noDescriptionText);
    for (Texts* t : { &m_narrowTexts, &m_wideTexts }) {
        t->title->setText(m_current.displayTitle());
        t->description->setText(descriptionHtml(description));
        // The label's text is HTML, so the plain description is also kept as the accessible name,
        // from which shownDescription() reads it back.
        t->description->setAccessibleName(description);
    }
}

void VideoPlayerScreen::applyMetrics()
{
    const double width = galleryWindowWidth();
    m_bar->setMetrics(appBarTitleFontSize(width), backIconSize(width), 0);
    const QSize padding = getContentPadding(width);
    for (Texts* t : { &m_narrowTexts, &m_wideTexts }) {
        t->padded->layout()->setContentsMargins(padding.width(), padding.height(), padding.width(), padding.height());
        platform::TextStyle { {}, 600, getTitleFontSize(width), kNearBlack, false }.applyTo(t->title);
        platform::TextStyle { {}, 400, getDescriptionFontSize(width), kNearBlack, false }.applyTo(t->description);
        platform::TextStyle { {}, 600, getSectionTitleFontSize(width), kNearBlack, false }.applyTo(t->sectionTitle);
    }
    // The player's height and the choice of layout depend on the window too, so they are worked
    // out again.
    arrange();
}

void VideoPlayerScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrange();
}

void VideoPlayerScreen::arrange()
{
    // Full screen overrides the widths. After it ends, the layout is chosen from the current
    // widths, so a window resized meanwhile may come back in the other layout.
    const Layout next = m_fullScreen ? Layout::FullScreen : layoutFor(galleryWindowWidth(), width());
    auto* box = static_cast<PlayerBox*>(m_box);
    const int height = int(getVideoPlayerHeight(screenSize()));
    m_narrowSlot->setFixedHeight(height);
    m_wideSlot->setFixedHeight(height);
    // m_layout starts as Narrow, so a first call that also yields Narrow would look like no
    // change; the parent test makes sure the box is still placed. Later resizes within one layout
    // skip this block and leave the player where it is.
    if (next != m_layout || box->parentWidget() == this) {
        m_layout = next;
        QWidget* target = next == Layout::FullScreen ? m_full : next == Layout::Wide ? m_wideSlot : m_narrowSlot;
        // Adding the box to the target's layout also takes it out of its former layout and gives
        // it a new parent. Qt hides a widget when its parent changes, hence the show() below.
        target->layout()->addWidget(box);
        box->setButtonShown(next != Layout::FullScreen);
        box->show();
        m_bar->setVisible(next != Layout::FullScreen);
        m_bodies->setCurrentWidget(next == Layout::FullScreen ? m_full : next == Layout::Wide ? m_wide : m_narrow);
    }
    // The box may have just come in above the back and exit buttons, so they are positioned and
    // raised again.
    if (next == Layout::FullScreen)
        static_cast<FullScreenPage*>(m_full)->place();
}

QString VideoPlayerScreen::shownTitle() const
{
    return (m_layout == Layout::Wide ? m_wideTexts : m_narrowTexts).title->text();
}

QString VideoPlayerScreen::shownDescription() const
{
    return (m_layout == Layout::Wide ? m_wideTexts : m_narrowTexts).description->accessibleName();
}

// In full screen this is the narrow layout's section, which is not on screen then.
VideoListSection* VideoPlayerScreen::shownSection() const
{
    return (m_layout == Layout::Wide ? m_wideTexts : m_narrowTexts).section;
}

int VideoPlayerScreen::playerBoxHeight() const
{
    return m_box->height();
}
