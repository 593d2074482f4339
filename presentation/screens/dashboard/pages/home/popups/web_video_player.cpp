#include "presentation/screens/dashboard/pages/home/popups/web_video_player.h"

#include <QGraphicsOpacityEffect>
#include <QLoggingCategory>
#include <QPropertyAnimation>
#include <QResizeEvent>
#include <QTimer>
#include <QToolButton>

#include "platform/modules/module_loader.h"
#include "platform/modules/web_view.h"
#include "platform/ui/text_style.h"
#include "platform/widgets/material_icons.h"
#include "presentation/screens/dashboard/pages/home/popups/local_player_page.h"
#include "presentation/screens/dashboard/pages/home/popups/popup_manager.h"
#include "presentation/screens/dashboard/pages/home/popups/popup_preloader.h"
#include "presentation/screens/dashboard/pages/home/popups/video_fallback.h"

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcWebVideoPlayer, "velmora.popup")

namespace {

constexpr int kFadeMs = 150;
constexpr int kChipInset = 8;
// The engine's number for a load that was cancelled (by a refused navigation, a newer load or
// stop): no failure of the page.
constexpr int kAbortedLoad = -3;

}

WebVideoPlayer::WebVideoPlayer(Parameters parameters, QWidget* parent)
    : QWidget(parent)
    , m_params(std::move(parameters))
{
    setObjectName(u"webVideoPlayer"_s);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(u"#webVideoPlayer { background: #000; }"_s);
    buildView();
}

WebVideoPlayer::~WebVideoPlayer() = default;

QString WebVideoPlayer::hostHtml() const
{
    return isYoutube() ? playerHtml(*m_params.youtubeId) : embedHtml(m_params.embedUrl.value_or(QString()));
}

void WebVideoPlayer::buildView()
{
    platform::WebViewFactory* factory = platform::ModuleLoader::webViewFactory();
    if (factory)
        m_controller = factory->createWebView(this, platform::WebEnvironment::Popup);

    m_blind = new QWidget(this);
    m_blind->setObjectName(u"webVideoPlayerBlind"_s);
    m_blind->setAttribute(Qt::WA_StyledBackground);
    m_blind->setStyleSheet(u"#webVideoPlayerBlind { background: #000; }"_s);
    // Clicks pass to the page below once it shows; until then there is nothing to click.
    m_blind->setAttribute(Qt::WA_TransparentForMouseEvents);

    if (!isHosted()) {
        m_chip = new QToolButton(this);
        m_chip->setObjectName(u"openInBrowserChip"_s);
        m_chip->setText(openInBrowserText);
        m_chip->setCursor(Qt::PointingHandCursor);
        m_chip->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        m_chip->setIcon(platform::MaterialIcons::icon(VideoFallback::openInNewIcon, 14, Qt::white));
        m_chip->setIconSize(QSize(14, 14));
        VideoFallback::textStyle(12, Qt::white).applyTo(m_chip);
        m_chip->setStyleSheet(u"QToolButton { background: rgba(0, 0, 0, 138); color: #fff; border: 0;"
                              " border-radius: 14px; padding: 5px 10px; spacing: 6px; }"_s);
        connect(m_chip, &QToolButton::clicked, this, [this] { PopupManager::openLink(m_params.link); });
    }

    if (!m_controller) {
        const QString reason = platform::ModuleLoader::lastError();
        QTimer::singleShot(0, this, [this, reason] { onFailed(u"no web engine: "_s + reason); });
        layoutChildren();
        return;
    }

    platform::WebView* view = m_controller;
    platform::WebViewSettings settings;
    settings.autoplayWithoutGesture = true;
    settings.scriptsCanOpenWindows = false;
    // The fallback panel says what went wrong; the engine's own error page would only flash.
    settings.errorPage = false;
    view->setSettings(settings);

    if (isYoutube()) {
        view->registerScriptHandler(u"ytShown"_s);
        view->registerScriptHandler(u"ytError"_s);
        connect(view, &platform::WebView::scriptHandlerCalled, this, &WebVideoPlayer::onScriptHandler);
    }
    // New windows are refused: the view opens none, and nobody here takes the request up.
    connect(view, &platform::WebView::loadFailed, this, [this](const platform::WebLoadFailure& failure) {
        if (failure.kind == platform::WebLoadFailure::Kind::Http)
            onFailed(u"HTTP "_s + QString::number(failure.code));
        else if (!(failure.kind == platform::WebLoadFailure::Kind::Other && failure.code == kAbortedLoad))
            onFailed(failure.description);
    });
    connect(view, &platform::WebView::loadFinished, this, &WebVideoPlayer::onLoadFinished);

    const std::function<bool(const QUrl&)> canNavigate = m_params.canNavigate;
    auto mainFrameFilter = [canNavigate](const QUrl& url) { return !canNavigate || canNavigate(url); };
    if (isHosted()) {
        serveLocalPlayerPage(view, hostHtml(), mainFrameFilter);
    } else {
        view->setNavigationFilter(mainFrameFilter);
        view->load(QUrl(m_params.url));
    }
    m_blind->raise();
    if (m_chip)
        m_chip->raise();
    layoutChildren();
}

void WebVideoPlayer::onLoadFinished(bool ok)
{
    // A navigation that was refused or replaced ends without content; only a page that is there
    // counts (a failed one has reported its failure already).
    if (!ok)
        return;
    PopupPreloader::releaseWarmWebView();
    if (isYoutube()) {
        onYoutubePageLoaded();
        return;
    }
    setViewVisible();
    markReady();
}

void WebVideoPlayer::onYoutubePageLoaded()
{
    if (m_started)
        return;
    m_started = true;
    setViewVisible();
    startPlayback();
}

void WebVideoPlayer::startPlayback()
{
    if (m_controller)
        m_controller->runPageScript(startScript);
}

void WebVideoPlayer::markReady()
{
    if (m_ready || !isOnScreen())
        return;
    m_ready = true;
    if (m_params.onReady)
        m_params.onReady();
}

void WebVideoPlayer::onFailed(const QString& reason)
{
    qCDebug(lcWebVideoPlayer).noquote() << u"POPUP: video could not be played ("_s + m_params.link + u"): "_s + reason;
    if (!isOnScreen() || m_failed)
        return;
    m_failed = true;
    setViewVisible();
    if (m_chip)
        m_chip->hide();
    if (isYoutube())
        m_fallback = new VideoFallback(youtubeOnlyText, watchAddress(*m_params.youtubeId), watchOnYoutubeText, this);
    else
        m_fallback = new VideoFallback(notPlayableText, m_params.link, std::nullopt, this);
    layoutChildren();
    m_fallback->show();
    m_fallback->raise();
    markReady();
}

void WebVideoPlayer::onScriptHandler(const QString& name, const QVariantList& arguments)
{
    // Only our own page speaks to the player; a page it was navigated to has no say.
    if (!m_controller || !isLocalPlayerAddress(m_controller->url()))
        return;
    if (name == u"ytShown") {
        markReady();
    } else if (name == u"ytError") {
        QStringList texts;
        for (const QVariant& argument : arguments)
            texts << argument.toString();
        onFailed(u"YouTube error "_s + texts.join(u", "_s));
    }
}

void WebVideoPlayer::setViewVisible()
{
    if (m_visible)
        return;
    m_visible = true;
    if (!m_blind)
        return;
    auto* effect = new QGraphicsOpacityEffect(m_blind);
    effect->setOpacity(1.0);
    m_blind->setGraphicsEffect(effect);
    m_fade = new QPropertyAnimation(effect, "opacity", this);
    m_fade->setDuration(kFadeMs);
    m_fade->setStartValue(1.0);
    m_fade->setEndValue(0.0);
    connect(m_fade, &QPropertyAnimation::finished, m_blind, &QWidget::hide);
    m_fade->start();
}

bool WebVideoPlayer::isOnScreen() const
{
    return isVisible();
}

void WebVideoPlayer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutChildren();
}

void WebVideoPlayer::layoutChildren()
{
    const QRect area = rect();
    if (m_controller)
        m_controller->setGeometry(area);
    if (m_blind)
        m_blind->setGeometry(area);
    if (m_fallback)
        m_fallback->setGeometry(area);
    if (m_chip) {
        m_chip->adjustSize();
        m_chip->move(kChipInset, kChipInset);
    }
}
