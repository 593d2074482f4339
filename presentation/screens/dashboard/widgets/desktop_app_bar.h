#pragma once

#include <QAbstractButton>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;

namespace platform {
class NetworkImage;
}

// The dashboard's top bar over every tab but VLE: menu, the tab's title, refresh, notifications
// with the unread badge, and the student's picture.
class DesktopAppBar final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPreferredHeight = 80;
    static constexpr int kControlSize = 45;

    struct Actions {
        std::function<void()> onMenu;
        std::function<void()> onRefresh;
        std::function<void()> onNotifications;
        std::function<void()> onAvatar;
    };

    // `menuTargetKey` names the menu button for the tutorial (its object name).
    DesktopAppBar(const QString& title, const QString& menuTargetKey, Actions actions, const QString& avatarUrl,
        int unreadCount, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    QString title() const { return m_title; }
    void setAvatarUrl(const QString& url);
    void setUnreadCount(int count);
    int unreadCount() const { return m_unreadCount; }

    QAbstractButton* menuButton() const { return m_menu; }
    QAbstractButton* refreshButton() const { return m_refresh; }
    QAbstractButton* notificationsButton() const { return m_notifications; }
    QAbstractButton* avatarButton() const { return m_avatarButton; }
    // The unread badge; hidden without unread notifications.
    QLabel* badge() const { return m_badge; }
    platform::NetworkImage* avatar() const { return m_avatar; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyMetrics();
    void placeBadge();
    void elideTitle();

    QString m_title;
    int m_unreadCount = 0;
    QAbstractButton* m_menu = nullptr;
    QLabel* m_titleLabel = nullptr;
    QAbstractButton* m_refresh = nullptr;
    QAbstractButton* m_notifications = nullptr;
    QAbstractButton* m_avatarButton = nullptr;
    platform::NetworkImage* m_avatar = nullptr;
    QLabel* m_badge = nullptr;
};
