/*
 * Mirrors the video gallery provider's list as a grid of cards, or a label when the list is empty.
 * Each change signal runs refresh(), which rebuilds the tiles only if the list differs from the
 * copy kept in m_shown. The height follows from the width, through heightForWidth().
 */
#include "presentation/screens/dashboard/pages/video_gallery/video_list_section.h"

#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "app/providers/app_provider.h"
#include "app/providers/video_gallery_provider.h"
#include "platform/ui/provider_registry.h"
#include "platform/ui/text_style.h"
#include "platform/widgets/tile_grid.h"
#include "presentation/screens/dashboard/pages/video_gallery/video_list_item.h"

using namespace Qt::StringLiterals;

namespace {

// A cell of the section: the video's card, and around it a margin that chooses the video in place.
class SectionCell final : public QWidget {
public:
    SectionCell(VideoListItem* card, std::function<void()> onTap, QWidget* parent = nullptr)
        : QWidget(parent)
        , m_card(card)
        , m_onTap(std::move(onTap))
    {
        setObjectName(u"videoSectionCell"_s);
        card->setParent(this);
    }
    VideoListItem* card() const { return m_card; }

protected:
    // The card gets the whole cell, so the cell's own handlers run only for mouse events the card
    // leaves unaccepted, which Qt passes up to the parent.
    void resizeEvent(QResizeEvent*) override { m_card->setGeometry(rect()); }
    void mousePressEvent(QMouseEvent* event) override
    {
        m_pressed = event->button() == Qt::LeftButton;
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The exchange comes first so that a release of any button clears the press. A tap needs a
        // left press and a left release inside the cell; dragging out before letting go cancels
        // it.
        const bool tap = std::exchange(m_pressed, false) && event->button() == Qt::LeftButton
            && rect().contains(event->position().toPoint());
        event->accept();
        if (tap && m_onTap)
            m_onTap();
    }

private:
    VideoListItem* m_card;
    std::function<void()> m_onTap;
    bool m_pressed = false;
};

}

VideoListSection::VideoListSection(const QString& categoryCode, const QString& categoryName,
    std::function<void(const VleVideoLink&)> onVideoSelected, QWidget* parent)
    : QWidget(parent)
    , m_categoryCode(categoryCode)
    , m_categoryName(categoryName)
    , m_onVideoSelected(std::move(onVideoSelected))
    , m_gallery(AppProvider::registry().of<VideoGalleryProvider>())
{
    setObjectName(u"videoListSection"_s);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kSpacing, kSpacing, kSpacing, kSpacing);
    m_grid = new platform::TileGrid(kColumns, kSpacing, this);
    m_grid->setObjectName(u"videoSectionGrid"_s);
    column->addWidget(m_grid);
    m_empty = new QLabel(noMoreVideosText, this);
    m_empty->setObjectName(u"noMoreVideosLabel"_s);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setMinimumHeight(60);
    platform::TextStyle { {}, 400, 14, QColor(0x61, 0x61, 0x61), false }.applyTo(m_empty);
    column->addWidget(m_empty);
    connect(&m_gallery, &platform::ChangeNotifier::changed, this, &VideoListSection::refresh);
    refresh();
}

void VideoListSection::refresh()
{
    const QList<VleVideoLink>& videos = m_gallery.videos();
    m_empty->setVisible(videos.isEmpty());
    m_grid->setVisible(!videos.isEmpty());
    // m_shown starts out empty, so without m_built a first empty list would count as already
    // shown.
    if (m_built && m_shown == videos)
        return;
    m_built = true;
    m_shown = videos;
    m_grid->clear();
    for (const VleVideoLink& video : videos) {
        auto* card = new VideoListItem(video, m_categoryCode, m_categoryName);
        // The closure keeps its own copy of the video, because the loop variable is gone by the
        // time of a tap.
        m_grid->addTile(new SectionCell(card, [this, video] {
            if (m_onVideoSelected)
                m_onVideoSelected(video);
        }));
    }
    updateGeometry();
}

int VideoListSection::heightForWidth(int width) const
{
    const QMargins m = layout()->contentsMargins();
    const int inner = qMax(0, width - m.left() - m.right());
    // isHidden() reads the label's own flag, so the choice is right even before the section is on
    // screen. With margins of 8, a width of 400 gives the grid 384; an empty list takes 8 + 8 + 60
    // = 76.
    return m.top() + m.bottom() + (m_empty->isHidden() ? m_grid->heightForWidth(inner) : m_empty->minimumHeight());
}

QSize VideoListSection::sizeHint() const
{
    const int w = width() > 0 ? width() : 400;
    return { w, heightForWidth(w) };
}
