#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class CoachMarkDesc;
class DashboardDrawer;
class QWidget;

namespace platform {
class CoachMarkOverlay;
class SideDrawer;
}

// The dashboard's first-run tutorial: a mark on the menu button, whose Next opens the drawer, then
// one on the drawer's teacher evaluation entry, whose Next opens that form. Once seen (or skipped)
// it does not come again.
class DashboardTutorial final : public QObject {
    Q_OBJECT
public:
    static inline const QString menuKey = QStringLiteral("menu-key");
    static inline const QString teacherEvaKey = QStringLiteral("teacher-eva-key");

    // What the marks point at and the drawer they open, all the dashboard's.
    struct Targets {
        QWidget* menuButton = nullptr;
        platform::SideDrawer* sideDrawer = nullptr;
        std::function<DashboardDrawer*()> drawer; // the drawer while it is open, else nullptr
        std::function<void()> openDrawer;
    };

    // Over `page`, which it lives in.
    DashboardTutorial(QWidget* page, Targets targets);

    // Shows the tutorial unless it was seen before or is running.
    void start();
    // A back request while it runs puts it away until the dashboard's next start: back is neither
    // Skip nor Next, so it is not taken as seen. False when it was not running.
    bool putAway();
    // The tutorial while it runs.
    platform::CoachMarkOverlay* overlay() const { return m_overlay; }

private:
    void addSteps(platform::CoachMarkOverlay& tutorial);
    void finish();
    void next(const QString& step);
    void openDrawerThenNextMark();

    QWidget* m_page;
    Targets m_targets;
    QPointer<platform::CoachMarkOverlay> m_overlay;
    QList<QPointer<CoachMarkDesc>> m_marks;
    int m_step = -1;
};
