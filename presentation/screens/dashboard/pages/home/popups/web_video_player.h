#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QWidget>

#include <functional>
#include <optional>

class QPropertyAnimation;
class QAbstractButton;
class VideoFallback;

namespace platform {
class WebView;
}

// A popup video in a web view, in one of three modes: a YouTube id (our YouTube page under the
// local player address), a video site's embed address (our frame page there), or a whole web page
// from the network. The view fades in once its content is there; the owner hears once when the
// player is ready or has failed; a failure covers the player with a fallback panel that opens the
// link in the system's browser.
class WebVideoPlayer final : public QWidget {
    Q_OBJECT
public:
    struct Parameters {
        // The page to load; empty in the two local modes.
        QString url;
        // Extra headers of the first page request (page mode).
        QHash<QString, QString> headers;
        // Whether the main frame may go to an address; none lets every address through.
        std::function<bool(const QUrl&)> canNavigate;
        std::optional<QString> youtubeId;
        std::optional<QString> embedUrl;
        // The popup's link as typed, opened by the "Open in browser" controls.
        QString link;
        // Called once, when the player is ready or has failed.
        std::function<void()> onReady;
    };

    static inline const QString openInBrowserText = QStringLiteral("Open in browser");
    static inline const QString youtubeOnlyText = QStringLiteral("This video can only be played on YouTube.");
    static inline const QString watchOnYoutubeText = QStringLiteral("Watch on YouTube");
    static inline const QString notPlayableText = QStringLiteral("This video could not be played here.");
    // What the app runs in the YouTube page to start it.
    static inline const QString startScript = QStringLiteral("window.__start && window.__start();");

    explicit WebVideoPlayer(Parameters parameters, QWidget* parent = nullptr);
    ~WebVideoPlayer() override;

    bool isHosted() const { return m_params.youtubeId.has_value() || m_params.embedUrl.has_value(); }
    bool isYoutube() const { return m_params.youtubeId.has_value(); }

    bool started() const { return m_started; }
    bool isReady() const { return m_ready; }
    bool isViewVisible() const { return m_visible; }
    bool failed() const { return m_failed; }
    // The engine view; nullptr when the web engine could not be loaded.
    platform::WebView* controller() const { return m_controller; }

    // The page served under the local player address in the two local modes.
    QString hostHtml() const;

    // The frame page of an embed address (escaped for the frame's attribute).
    static QString embedHtml(const QString& embedUrl);
    // The YouTube page of an id, with script(id) as its script.
    static QString playerHtml(const QString& youtubeId);
    static QString script(const QString& youtubeId);
    // YouTube's own page of the video.
    static QString watchAddress(const QString& youtubeId);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildView();
    void onLoadFinished(bool ok);
    void onYoutubePageLoaded();
    void startPlayback();
    void markReady();
    // A failure while the player is on screen covers it with the panel; failNow() covers it also
    // before it is shown, and it reports itself ready once shown.
    void onFailed(const QString& reason);
    void failNow(const QString& reason);
    void logFailure(const QString& reason) const;
    void showFallback();
    void onScriptHandler(const QString& name, const QVariantList& arguments);
    void setViewVisible();
    bool isOnScreen() const;
    void layoutChildren();

    Parameters m_params;
    bool m_started = false;
    bool m_ready = false;
    bool m_visible = false;
    bool m_failed = false;
    QPointer<platform::WebView> m_controller;
    // Black over the engine view until its content is there, then faded out: the engine view
    // itself cannot be faded reliably.
    QWidget* m_blind = nullptr;
    QPropertyAnimation* m_fade = nullptr;
    QAbstractButton* m_chip = nullptr;
    VideoFallback* m_fallback = nullptr;
};
