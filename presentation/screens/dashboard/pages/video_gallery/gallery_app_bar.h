#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QScrollArea;
class QStackedLayout;
class QToolButton;

// The white bar over the gallery's pages: a black back arrow at the left that closes the page and
// the title on one line (cut with an ellipsis), bold, centred or after the arrow.
class GalleryAppBar final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 56;

    GalleryAppBar(const QString& title, bool centred, QWidget* parent = nullptr);

    QToolButton* backButton() const { return m_back; }
    QLabel* titleLabel() const { return m_title; }
    QString title() const { return m_fullTitle; }
    // The title's and the arrow's sizes in pixels, and the room left of the arrow.
    void setMetrics(double titleSize, int iconSize, int leftPadding);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    QToolButton* m_back = nullptr;
    QLabel* m_title = nullptr;
    QString m_fullTitle;
    bool m_centred;
    int m_leftPadding = 0;
};

// The frame of a gallery page: `page` white, `bar` across its top and the body under it, where the
// page's bodies stack, one shown at a time. Returns the stack.
QStackedLayout* frameGalleryPage(QWidget* page, GalleryAppBar* bar);

// A scroll area of the gallery's pages: no frame, its content as wide as the area, no scrolling
// from side to side.
QScrollArea* galleryScrollArea(const QString& name, QWidget* parent);
