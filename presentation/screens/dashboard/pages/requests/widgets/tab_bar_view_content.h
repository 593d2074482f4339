#pragma once

#include <QWidget>

#include <QCoroTask>

class FeesCard;
class QLabel;
class QListView;
class QStackedWidget;
class SubmittedRequestsModel;
class ViewRequestProvider;

namespace platform {
class RefreshIndicator;
}

// The requests table: the header "Type", "Date", "Status", "View" over the rows of the requests
// of the chosen form, ten shimmering bars while they load, "No requests found" when there are
// none. Loads once its first frame is up; its refresh indicator shows while it loads again.
class TabBarViewContent final : public QWidget {
    Q_OBJECT
public:
    static inline const QString emptyText = QStringLiteral("No requests found");
    static constexpr int kShimmerBars = 10;

    explicit TabBarViewContent(QWidget* parent = nullptr);

    QListView* list() const { return m_list; }
    SubmittedRequestsModel* model() const { return m_model; }
    platform::RefreshIndicator* refreshIndicator() const { return m_refresh; }
    bool showsShimmer() const;
    bool showsEmptyText() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildShimmer();
    void refresh();
    QCoro::Task<> reload();

    ViewRequestProvider& m_provider;
    QStackedWidget* m_stack = nullptr;
    QWidget* m_shimmer = nullptr;
    QLabel* m_empty = nullptr;
    QListView* m_list = nullptr;
    SubmittedRequestsModel* m_model = nullptr;
    platform::RefreshIndicator* m_refresh = nullptr;
    bool m_started = false;
};
