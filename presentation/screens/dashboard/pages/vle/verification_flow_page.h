#pragma once

#include <QString>
#include <QWidget>

#include <memory>

namespace platform {
class Navigator;
class Route;
struct RouteSettings;
}

// The names of the routes of the VLE tab's own navigator.
struct VerificationFlowRoutes {
    VerificationFlowRoutes() = delete;

    static inline const QString deviceCheck = QStringLiteral("device-check");
    static inline const QString faceRegistration = QStringLiteral("face-registration");
    static inline const QString faceVerification = QStringLiteral("face-verification");
    static inline const QString vleBrowser = QStringLiteral("vle-browser");
};

// The VLE tab's body: a navigator of its own, nested in the tab, in which the device check, face
// registration, face verification and the learning-environment browser follow one another
// without leaving the dashboard. It starts at `initialRoute`; every name its table does not know
// (such as "/dashboard") gives a new device-status page.
class VerificationFlowPage final : public QWidget {
    Q_OBJECT
public:
    explicit VerificationFlowPage(QWidget* parent = nullptr);
    explicit VerificationFlowPage(const QString& initialRoute, QWidget* parent = nullptr);

    platform::Navigator* navigator() const { return m_navigator; }

    // The page route of `settings.name` in the flow's table, carrying the settings.
    static std::unique_ptr<platform::Route> generateRoute(const platform::RouteSettings& settings);

private:
    platform::Navigator* m_navigator = nullptr;
};
