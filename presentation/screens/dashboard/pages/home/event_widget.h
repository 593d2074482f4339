#pragma once

#include <QList>
#include <QWidget>

#include <optional>

#include "core/models/notices_events.h"

class DashboardProvider;
class ImageCard;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class QStackedLayout;

// The content of the home "Events" card: the dashboard record's events in a horizontal strip, each
// opening its details page; three shimmering boxes while the record loads; "No event found" when
// it has none.
class EventWidget final : public QWidget {
    Q_OBJECT
public:
    static inline const QString noEventText = QStringLiteral("No event found");
    static constexpr int kShimmerCount = 3;

    explicit EventWidget(QWidget* parent = nullptr);

    QList<ImageCard*> cards() const { return m_cards; }
    QLabel* emptyLabel() const { return m_empty; }
    QWidget* shimmerRow() const { return m_shimmer; }
    // The shimmer, the empty text or the strip.
    QWidget* shownBody() const;

private:
    void refresh();

    DashboardProvider& m_dashboard;
    QStackedLayout* m_pages = nullptr;
    QWidget* m_shimmer = nullptr;
    QLabel* m_empty = nullptr;
    QScrollArea* m_strip = nullptr;
    QHBoxLayout* m_cardsLayout = nullptr;
    QList<ImageCard*> m_cards;
    std::optional<QList<NoticesEvents>> m_shown;
};
