#pragma once

#include <QList>
#include <QScrollArea>
#include <QWidget>

#include <optional>

#include "core/models/career_jobs.h"

class QHBoxLayout;
class QVBoxLayout;
class TappableCard;

// The Jobs tab: the job board's list and, on a wide window, the selected job's detail pane with
// its Apply button. On a narrow window a tap on a job opens the job detail dialog.
class JobsView final : public QWidget {
    Q_OBJECT
public:
    // Narrow below this window width.
    static constexpr int kNarrowBelow = 768;
    static constexpr int kListWidth = 380;

    explicit JobsView(QWidget* parent = nullptr);

    bool isNarrow() const { return m_narrow; }
    const std::optional<CareerJobItem>& selectedJob() const { return m_selectedJob; }
    QWidget* listPane() const { return m_listScroll; }
    QWidget* detailPane() const { return m_detail; }
    QList<TappableCard*> cards() const { return m_cards; }

    // The detail pane of a job.
    QWidget* buildJobDetailPane(const CareerJobItem& job);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void rebuildList();
    void showDetail();
    void select(const CareerJobItem& job);
    void onCardTapped(int index);
    bool windowIsNarrow() const;

    bool m_narrow = false;
    std::optional<CareerJobItem> m_selectedJob;
    QList<CareerJobItem> m_jobs;
    QList<TappableCard*> m_cards;

    QVBoxLayout* m_outer = nullptr;
    QWidget* m_board = nullptr;
    QVBoxLayout* m_boardColumn = nullptr;
    QWidget* m_status = nullptr;
    QScrollArea* m_listScroll = nullptr;
    QVBoxLayout* m_list = nullptr;
    QHBoxLayout* m_row = nullptr;
    QWidget* m_detail = nullptr;
};
