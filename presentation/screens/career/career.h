#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class NavTab;
class QLabel;
class QToolButton;
class QVBoxLayout;

// The career area's page: a top bar with Back, the title and four tabs, and under it the view of
// the selected tab. Only that view exists: a switch deletes it and builds the next one afresh.
class Career final : public QWidget {
    Q_OBJECT
public:
    enum Tab { DashboardTab = 0, WorkshopsTab = 1, ResumeBuilderTab = 2, JobsTab = 3 };

    explicit Career(QWidget* parent = nullptr);

    int selectedIndex() const { return m_selectedIndex; }
    QWidget* currentView() const { return m_view; }
    QWidget* topBar() const { return m_topBar; }
    QWidget* topBarRow() const { return m_row; }
    QList<NavTab*> tabs() const { return m_tabs; }
    // The factor the top bar's row is drawn at (1 when it fits at its natural size).
    double topBarScale() const { return m_scale; }

    void selectTab(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildTopNavBar();
    QWidget* buildBody();
    void fitTopBar();
    void applyScale(double scale);
    void onOpenWorkshops();

    int m_selectedIndex = 0;
    QWidget* m_topBar = nullptr;
    QWidget* m_row = nullptr;
    QToolButton* m_back = nullptr;
    QLabel* m_title = nullptr;
    QList<NavTab*> m_tabs;
    QVBoxLayout* m_bodyLayout = nullptr;
    QPointer<QWidget> m_view;
    double m_scale = 1.0;
    bool m_fitting = false;
};
