#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <optional>

#include "presentation/screens/dashboard/widgets/drawer_entry.h"
#include "presentation/screens/dashboard/widgets/drawer_item.h"
#include "presentation/screens/dashboard/widgets/drawer_size_config.h"

class DrawerHeader;
class DrawerLogoutButton;
class QLabel;
class QScrollArea;

// The dashboard's side drawer: the student's picture, name and code, the fourteen entries, Logout
// and the version. Built each time the drawer opens; it fades in as it appears, and takes the
// measures of the window's new width whenever the window is resized while it is open.
class DashboardDrawer final : public QWidget {
    Q_OBJECT
public:
    // `evaluationTargetKey` names the "Evaluation Forms" entry for the tutorial (its object name).
    explicit DashboardDrawer(const QString& evaluationTargetKey, QWidget* parent = nullptr);

    static const QList<DrawerItem>& drawerItems();
    // The measures for a window `width` logical pixels wide.
    static DrawerSizeConfig getSizeConfig(double width);
    // The measures for the current window.
    static DrawerSizeConfig getSizeConfig();

    // Selects the entry's tab, closes the drawer and, for an entry with a route, opens it.
    void handleDrawerItemTap(const DrawerItem& item);

    const DrawerSizeConfig& sizeConfig() const { return m_size; }
    QList<DrawerEntry*> entries() const { return m_entries; }
    // The entry carrying the tutorial's key.
    DrawerEntry* evaluationEntry() const;
    // Scrolls the entry list so that `entry` is fully in view.
    void revealEntry(DrawerEntry* entry);
    std::optional<int> hoveredIndex() const { return m_hovered; }
    void setHoveredIndex(std::optional<int> index);
    QString versionText() const;

private:
    QWidget* buildEntryList();
    QWidget* buildVersionChip();
    void applyMetrics();
    void refreshHeader();
    QCoro::Task<> readVersion();
    void fadeIn();

    QString m_evaluationKey;
    DrawerSizeConfig m_size;
    QList<DrawerEntry*> m_entries;
    std::optional<int> m_hovered;
    DrawerHeader* m_header = nullptr;
    QScrollArea* m_list = nullptr;
    DrawerLogoutButton* m_logout = nullptr;
    QLabel* m_versionIcon = nullptr;
    QLabel* m_version = nullptr;
};
