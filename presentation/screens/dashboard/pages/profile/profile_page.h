#pragma once

#include <QList>
#include <QWidget>

class QLabel;
class QVBoxLayout;
class ProfileMenuWidget;

namespace platform {
class NetworkImage;
}

// The student's profile ("/profileRoute"): the photo, the identity lines and the menu of settings,
// e-card, password change, the two policies, the support contacts and the logout. It reads its
// providers when it is built and does not follow them: what arrives while it is open shows the
// next time it is opened.
class ProfilePage final : public QWidget {
    Q_OBJECT
public:
    explicit ProfilePage(QWidget* parent = nullptr);

    platform::NetworkImage* photo() const { return m_photo; }
    // The identity lines under the photo, top to bottom.
    const QList<QLabel*>& identityLines() const { return m_lines; }
    const QList<ProfileMenuWidget*>& menuRows() const { return m_rows; }

    void showWebViewPopup();
    void showChangePasswordDialog();
    void showSupportCenterDialog();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildIdentity(QVBoxLayout* column);
    QLabel* addLine(QVBoxLayout* column, const QString& name, const QString& text, bool heading = false);
    void buildMenu(QVBoxLayout* column);

    platform::NetworkImage* m_photo = nullptr;
    QList<QLabel*> m_lines;
    QList<ProfileMenuWidget*> m_rows;
    ProfileMenuWidget* m_ecardRow = nullptr;
    bool m_enginePrepared = false;
};
