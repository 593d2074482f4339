#pragma once

#include <QAbstractButton>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class QLabel;
class QScrollArea;
class QVariantAnimation;
class QVBoxLayout;
class GradientIcon;
class DashboardDrawer;

namespace platform {
class NetworkImage;
}

// One entry of the drawer: it selects a dashboard tab or opens another area by route.
struct DrawerItem {
    QString icon; // asset path of an SVG picture
    QString label;
    std::optional<QString> route;
    int tabIndex = 0; // 0 when the entry opens a route
};

// The drawer's measures for a window width, in logical pixels; the text sizes are text units.
struct DrawerSizeConfig {
    int drawerWidth;
    int avatarSize;
    int itemIconSize;
    int itemIconBoxSize;
    int itemFontSize;
    int nameFontSize;
    int codeFontSize;
    int versionFontSize;

    bool operator==(const DrawerSizeConfig&) const = default;
};

// One drawer entry on screen: the icon in its gradient box and the label; highlighted while the
// pointer is over it.
class DrawerEntry final : public QAbstractButton {
    Q_OBJECT
public:
    DrawerEntry(
        int index, const DrawerItem& item, const DrawerSizeConfig& size, DashboardDrawer* drawer, QWidget* parent);

    int index() const { return m_index; }
    const DrawerItem& item() const { return m_item; }
    // Highlighted (or on its way there).
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    // How far the highlight has come, 0 to 1.
    double highlight() const { return m_highlight; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QRectF boxRect() const;
    void placeIcon();

    int m_index;
    DrawerItem m_item;
    DrawerSizeConfig m_size;
    QPointer<DashboardDrawer> m_drawer;
    GradientIcon* m_icon = nullptr;
    QVariantAnimation* m_animation = nullptr;
    bool m_highlighted = false;
    double m_highlight = 0;
};

// The dashboard's side drawer: the student's picture, name and code, the fourteen entries, Logout
// and the version. Built each time the drawer opens; it fades in as it appears.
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
    void buildHeader(QVBoxLayout* column);
    QWidget* buildLogoutButton();
    QWidget* buildVersionChip();
    void refreshHeader();
    QCoro::Task<> readVersion();
    void fadeIn();

    QString m_evaluationKey;
    DrawerSizeConfig m_size;
    QList<DrawerEntry*> m_entries;
    std::optional<int> m_hovered;
    QScrollArea* m_list = nullptr;
    platform::NetworkImage* m_avatar = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_code = nullptr;
    QString m_nameText;
    QString m_codeText;
    QLabel* m_version = nullptr;
};
