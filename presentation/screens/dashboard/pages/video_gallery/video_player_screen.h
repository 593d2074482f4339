#pragma once

#include <QSize>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <memory>

#include "core/models/vle_video_link.h"

class GalleryAppBar;
class QAbstractButton;
class QLabel;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;
class VideoListSection;
class VideoPlayerWidget;
namespace platform {
class ClampedText;
class Route;
}

// The player page of one gallery video: the player, the video's title and description and the
// category's other videos, beside the player in a wide window and under it otherwise. Full screen
// fills the page (the whole window) with the player on black; Back or Escape then only leaves
// full screen.
class VideoPlayerScreen final : public QWidget {
    Q_OBJECT
public:
    enum class Layout { Narrow, Wide, FullScreen };

    static inline const QString fullscreenTooltip = QStringLiteral("Fullscreen");
    static inline const QString noDescriptionText = QStringLiteral("No description available");
    static inline const QString descriptionHeadingText = QStringLiteral("Description");
    static inline const QString moreInText = QStringLiteral("More in ");
    static constexpr int kSidePanelWidth = 400;
    static constexpr double kWideBodyAbove = 1100;

    VideoPlayerScreen(
        const VleVideoLink& video, const QString& categoryCode, const QString& categoryName, QWidget* parent = nullptr);
    ~VideoPlayerScreen() override;

    // The page route of a video, whose back request in full screen leaves full screen instead.
    static std::unique_ptr<platform::Route> route(
        const VleVideoLink& video, const QString& categoryCode, const QString& categoryName);

    // The sizes by window width (and height), in logical pixels.
    static bool isLargeScreen(double windowWidth);
    static bool isMediumScreen(double windowWidth);
    static double getVideoPlayerHeight(QSizeF window);
    // Horizontal and vertical padding of the texts.
    static QSize getContentPadding(double windowWidth);
    static double getTitleFontSize(double windowWidth);
    static double getDescriptionFontSize(double windowWidth);
    static double getSectionTitleFontSize(double windowWidth);
    static double appBarTitleFontSize(double windowWidth);
    static int backIconSize(double windowWidth);
    // Outside full screen: the wide layout for a large window whose body is wider than 1100.
    static Layout layoutFor(double windowWidth, double bodyWidth);

    void toggleFullScreen();
    bool isFullScreen() const { return m_fullScreen; }
    Layout currentLayout() const { return m_layout; }
    const VleVideoLink& currentVideo() const { return m_current; }
    // Shows `video` on this page: title, description and player.
    void selectVideo(const VleVideoLink& video);

    VideoPlayerWidget* player() const { return m_player; }
    GalleryAppBar* appBar() const { return m_bar; }
    QAbstractButton* fullScreenButton() const { return m_fullScreenButton; }
    QAbstractButton* exitFullScreenButton() const { return m_exitButton; }
    QAbstractButton* fullScreenBackButton() const { return m_fullScreenBack; }
    QScrollArea* wideScroll() const { return m_wideScroll; }
    QScrollArea* narrowScroll() const { return m_narrowScroll; }
    // The title and description of the layout shown (the narrow one's in full screen).
    QString shownTitle() const;
    QString shownDescription() const;
    VideoListSection* shownSection() const;
    // The player box's height now.
    int playerBoxHeight() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Texts {
        platform::ClampedText* title = nullptr;
        QLabel* description = nullptr;
        QLabel* sectionTitle = nullptr;
        QWidget* padded = nullptr;
        VideoListSection* section = nullptr;
    };
    // A scrolling column of the player page in `scroll`: the slot the player box goes into, then
    // the texts. Returns the column, for what comes after the texts.
    QVBoxLayout* buildPlayerColumn(QScrollArea* scroll, QWidget*& slot, Texts& texts, bool wide);
    QWidget* buildNarrow();
    QWidget* buildWide();
    QWidget* buildFullScreen();
    QWidget* buildPlayerBox();
    Texts buildTexts(QWidget* parent, bool wide);
    void arrange();
    void applyMetrics();
    void showTexts();

    VleVideoLink m_current;
    QString m_categoryCode;
    QString m_categoryName;
    bool m_fullScreen = false;
    Layout m_layout = Layout::Narrow;

    GalleryAppBar* m_bar = nullptr;
    QStackedLayout* m_bodies = nullptr;
    QWidget* m_narrow = nullptr;
    QWidget* m_wide = nullptr;
    QWidget* m_full = nullptr;
    QWidget* m_narrowSlot = nullptr;
    QWidget* m_wideSlot = nullptr;
    QWidget* m_box = nullptr;
    QScrollArea* m_narrowScroll = nullptr;
    QScrollArea* m_wideScroll = nullptr;
    QLabel* m_sideHeading = nullptr;
    VideoPlayerWidget* m_player = nullptr;
    QAbstractButton* m_fullScreenButton = nullptr;
    QAbstractButton* m_exitButton = nullptr;
    QAbstractButton* m_fullScreenBack = nullptr;
    Texts m_narrowTexts;
    Texts m_wideTexts;
};
