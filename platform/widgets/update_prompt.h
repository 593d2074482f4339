#pragma once

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QNetworkAccessManager>
#include <QString>
#include <QUrl>
#include <QVersionNumber>
#include <QWidget>

#include <QCoroTask>

#include <optional>

namespace platform {

// One release of a release feed.
struct Release {
    QVersionNumber version;
    QString versionText; // as the feed writes it
    QUrl url; // where the user gets it
    QString notes;
};

// Reads a release feed in the appcast form (an RSS channel whose items each carry an enclosure
// with a download address, the version in sparkle:shortVersionString or sparkle:version, and
// optionally the system in sparkle:os) and gives the newest release for `os` ("windows",
// "linux", "macos"); items that name no system count for every one. None when the feed does not
// parse or holds no release for `os`.
std::optional<Release> newestRelease(const QByteArray& feed, const QString& os);

// The system name releases are looked up for on this platform.
QString currentReleaseOs();

// Wraps a screen and tells the user when the release feed offers a newer version: once shown, it
// reads the feed in the background and, when a newer release is neither ignored nor announced
// recently, asks in a plain alert whether to update now (the address opens in the system's
// browser), later, or never for this version. The screen stays usable all the while: the check
// waits for nothing, a failure shows nothing, and the alert closes with a tap beside it.
//
// With no feed address it checks nothing and shows nothing.
//
//     auto* prompt = new platform::UpdatePrompt(form, { feedUrl, u"My App"_s, u"1.2.0"_s });
//     layout->addWidget(prompt);
class UpdatePrompt final : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QUrl feedUrl; // empty: no check
        QString appName;
        QString currentVersion;
        QColor accentColor = QColor(0x1E, 0x88, 0xE5);
        int alertAgainDays = 3; // after "LATER", or a dismissal
        int timeoutMs = 15000;
        QString os = currentReleaseOs();
        // What the alert offers besides "update now", and whether a tap beside it or Escape
        // closes it.
        bool allowIgnore = true;
        bool allowLater = true;
        bool dismissible = true;
        bool showReleaseNotes = true;
    };

    // Preference keys of the prompt's remembered answers.
    static inline const QString ignoredVersionKey = QStringLiteral("userIgnoredVersion");
    static inline const QString lastTimeAlertedKey = QStringLiteral("lastTimeAlerted");
    static inline const QString lastVersionAlertedKey = QStringLiteral("lastVersionAlerted");

    UpdatePrompt(QWidget* child, Options options, QWidget* parent = nullptr);
    ~UpdatePrompt() override;

    QWidget* child() const { return m_child; }
    const Options& options() const { return m_options; }
    // The newer release the last check found, if any.
    const std::optional<Release>& availableRelease() const { return m_release; }
    bool hasChecked() const { return m_checked; }

    // Whether a release should be announced now, given the stored answers.
    bool shouldAlert(const Release& release, const QDateTime& now) const;

Q_SIGNALS:
    // The check ended (with or without a newer release).
    void checkFinished();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QCoro::Task<> checkForUpdate();
    QCoro::Task<std::optional<QByteArray>> download();
    QCoro::Task<> alert(Release release);

    QWidget* m_child;
    Options m_options;
    QNetworkAccessManager m_network;
    std::optional<Release> m_release;
    bool m_started = false;
    bool m_checked = false;
};

}
