/*
 * Plays one popup video inside an engine view and tells the owner once how that ended. The
 * constructor builds the view, a black blind over it and, for a plain web page, the chip, then
 * starts the load. When the load ends well, a YouTube page gets the start script and reports back
 * through a script handler, while the other modes lift the blind and become ready at once.
 * Failures come together in one panel, which also counts as ready. The state flags go from false
 * to true and never back, so late or repeated signals do nothing.
 */
#include "presentation/screens/dashboard/pages/home/popups/web_video_player.h"

#include <QFontMetrics>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QLoggingCategory>
#include <QPropertyAnimation>
#include <QResizeEvent>

#include "platform/modules/deferred_web_view.h"
#include "platform/modules/module_loader.h"
#include "platform/modules/web_view.h"
#include "platform/ui/text_style.h"
#include "platform/ui/url_launcher.h"
#include "platform/widgets/material_icons.h"
#include "platform/widgets/painted_button.h"
#include "presentation/screens/dashboard/pages/home/popups/local_player_page.h"
#include "presentation/screens/dashboard/pages/home/popups/popup_manager.h"
#include "presentation/screens/dashboard/pages/home/popups/popup_preloader.h"
#include "presentation/screens/dashboard/pages/home/popups/video_fallback.h"
#include "presentation/widgets/custom_text_widget.h"

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcWebVideoPlayer, "velmora.popup")

namespace {

constexpr int kFadeMs = 150;
constexpr int kChipInset = 8;

// The page mode's "Open in browser" chip: an icon and the text on a rounded, half-dark ground.
class OpenInBrowserChip final : public platform::PaintedButton {
public:
    static constexpr int kIcon = 14;
    static constexpr int kGap = 6;
    static constexpr int kPadX = 10;
    static constexpr int kPadY = 6;

    explicit OpenInBrowserChip(QWidget* parent)
        : platform::PaintedButton(WebVideoPlayer::openInBrowserText, parent)
    {
        setObjectName(u"openInBrowserChip"_s);
        setFont(CustomTextWidget::plainText(Qt::white, 12).font());
    }

    QSize sizeHint() const override
    {
        // With a text 90 wide and 15 high this gives 10 + 14 + 6 + 90 + 10 = 130 by 15 + 12 = 27.
        // The icon sets the height only when the font's line is lower than 14.
        const QFontMetrics metrics(font());
        return QSize(kPadX + kIcon + kGap + metrics.horizontalAdvance(text()) + kPadX,
            qMax(kIcon, metrics.height()) + 2 * kPadY);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The half pixel on each side keeps the antialiased edge inside the widget. Half the
        // height as radius makes the ends full half circles.
        const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const qreal radius = shape.height() / 2;
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, isHovered() ? 184 : 138));
        painter.drawRoundedRect(shape, radius, radius);
        const QRectF icon(kPadX, (height() - kIcon) / 2.0, kIcon, kIcon);
        platform::MaterialIcons::paint(painter, icon, platform::MaterialIcons::openInNew, kIcon, Qt::white);
        painter.setPen(Qt::white);
        painter.setFont(font());
        // The icon ends at 24, so the text starts at 30. The rectangle runs to the widget's right
        // edge; at the hinted width the left-aligned text leaves the right padding free.
        painter.drawText(QRectF(icon.right() + kGap, 0, width() - icon.right() - kGap, height()),
            Qt::AlignLeft | Qt::AlignVCenter, text());
        if (showsFocusRing())
            paintFocusRing(painter, shape, radius, Qt::white);
    }
};

}

WebVideoPlayer::WebVideoPlayer(Parameters parameters, QWidget* parent)
    : QWidget(parent)
    , m_params(std::move(parameters))
{
    setObjectName(u"webVideoPlayer"_s);
    // A QWidget subclass paints its style sheet background only with this attribute. The id
    // selector keeps the black from spreading to the children.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(u"#webVideoPlayer { background: #000; }"_s);
    buildView();
}

WebVideoPlayer::~WebVideoPlayer() = default;

// The YouTube id wins when both local values are set.
QString WebVideoPlayer::hostHtml() const
{
    return isYoutube() ? playerHtml(*m_params.youtubeId) : embedHtml(m_params.embedUrl.value_or(QString()));
}

// Runs inside the constructor, so the player is not visible yet: a failure found here puts up the
// panel, but the owner hears of it only from showEvent().
void WebVideoPlayer::buildView()
{
    // Only a web page is loaded: a file's or a program's address has no place in a video card (and
    // the engine refuses it), so it shows the panel at once, without the engine.
    if (!isHosted() && !platform::UrlLauncher::isAllowed(QUrl(m_params.url.trimmed(), QUrl::StrictMode))) {
        // View, blind and chip are still null here, which is why the methods that showFallback()
        // goes through test for each of them.
        failNow(u"not a web address"_s);
        return;
    }
    m_controller = platform::makeWebView(this, platform::WebEnvironment::Popup);

    m_blind = new QWidget(this);
    m_blind->setObjectName(u"webVideoPlayerBlind"_s);
    m_blind->setAttribute(Qt::WA_StyledBackground);
    m_blind->setStyleSheet(u"#webVideoPlayerBlind { background: #000; }"_s);
    // Clicks pass to the page below once it shows; until then there is nothing to click.
    m_blind->setAttribute(Qt::WA_TransparentForMouseEvents);

    if (!isHosted()) {
        m_chip = new OpenInBrowserChip(this);
        connect(m_chip, &QAbstractButton::clicked, this, [this] { PopupManager::openLink(m_params.link); });
    }

    // failNow() and not onFailed(): the latter leaves a player that is not on screen without a
    // panel.
    if (!m_controller) {
        failNow(u"no web engine: "_s + platform::ModuleLoader::lastError());
        return;
    }

    platform::WebView* view = m_controller;
    platform::WebViewSettings settings;
    // The start comes from the app's script, not from a click in the page, so playback must not
    // wait for a gesture.
    settings.autoplayWithoutGesture = true;
    settings.scriptsCanOpenWindows = false;
    // The fallback panel says what went wrong; the engine's own error page would only flash.
    settings.errorPage = false;
    view->setSettings(settings);
    view->setFullScreenAllowed(true);
    view->setZoomFixed(true);

    if (isYoutube()) {
        // Both names must match the ones the page's script passes to callApp(), and those
        // onScriptHandler() compares.
        view->registerScriptHandler(u"ytShown"_s);
        view->registerScriptHandler(u"ytError"_s);
        connect(view, &platform::WebView::scriptHandlerCalled, this, &WebVideoPlayer::onScriptHandler);
    }
    // New windows are refused: nobody accepts the request, so none opens.
    connect(view, &platform::WebView::consoleMessage, this,
        [](platform::WebConsoleLevel, const QString& message, int, const QString&) {
            qCDebug(lcWebVideoPlayer).noquote() << u"WEB CONSOLE: "_s + message;
        });
    connect(view, &platform::WebView::loadFailed, this, [this](const platform::WebLoadFailure& failure) {
        // The hidden view that warmed the engine is no use once this one has tried its page.
        PopupPreloader::releaseWarmWebView();
        // The code is an HTTP status only for this kind, so it is compared with the engine's own
        // codes just in the other branch. A cancelled or aborted load is not held against the
        // video and puts up no panel.
        if (failure.kind == platform::WebLoadFailure::Kind::Http)
            onFailed(u"HTTP "_s + QString::number(failure.code));
        else if (failure.code != platform::WebLoadingInfo::kCancelled
            && failure.code != platform::WebLoadingInfo::kAborted)
            onFailed(failure.description);
    });
    connect(view, &platform::WebView::loadFinished, this, &WebVideoPlayer::onLoadFinished);

    // Frames go where they like; the main frame only where the owner allows.
    const std::function<bool(const QUrl&)> canNavigate = m_params.canNavigate;
    // The filter holds its own copy of the callback instead of the player. The test for an empty
    // callback comes before the call because calling an empty std::function throws.
    auto mainFrameFilter = [canNavigate](const platform::WebNavigation& navigation) {
        return !navigation.isMainFrame || !canNavigate || canNavigate(navigation.url);
    };
    if (isHosted()) {
        serveLocalPlayerPage(view, hostHtml(), mainFrameFilter);
    } else {
        view->setNavigationFilter(mainFrameFilter);
        QList<platform::WebView::Header> headers;
        for (auto it = m_params.headers.cbegin(); it != m_params.headers.cend(); ++it)
            headers.append({ it.key().toUtf8(), it.value().toUtf8() });
        view->load(QUrl(m_params.url), headers);
    }
    // From bottom to top: view, blind, chip. The chip must be above the blind so that it can be
    // seen and used while the page is still loading.
    m_blind->raise();
    if (m_chip)
        m_chip->raise();
    layoutChildren();
}

// Can run again with each later navigation; the flags behind the calls below make the repeats
// harmless. In YouTube mode a loaded page is not ready yet: that waits for ytShown, or for a
// failure.
void WebVideoPlayer::onLoadFinished(bool ok)
{
    PopupPreloader::releaseWarmWebView();
    // A navigation that was refused or replaced ends without content; only a page that is there
    // counts (a failed one has reported its failure already).
    if (!ok)
        return;
    if (isYoutube()) {
        onYoutubePageLoaded();
        return;
    }
    setViewVisible();
    markReady();
}

void WebVideoPlayer::onYoutubePageLoaded()
{
    // A second finished load must not run the start script again.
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

// The first call with the player on screen wins. A call while it is hidden leaves m_ready false;
// after a failure showEvent() calls again.
void WebVideoPlayer::markReady()
{
    if (m_ready || !isOnScreen())
        return;
    // Set before the callback, so that a call coming back in from the owner finds the work done.
    m_ready = true;
    if (m_params.onReady)
        m_params.onReady();
}

void WebVideoPlayer::failNow(const QString& reason)
{
    logFailure(reason);
    showFallback();
}

void WebVideoPlayer::logFailure(const QString& reason) const
{
    qCDebug(lcWebVideoPlayer).noquote() << u"POPUP: video could not be played ("_s + m_params.link + u"): "_s + reason;
}

void WebVideoPlayer::onFailed(const QString& reason)
{
    logFailure(reason);
    if (!isOnScreen())
        return;
    showFallback();
}

// The first failure decides the panel; later ones are just logged.
void WebVideoPlayer::showFallback()
{
    if (m_failed)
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
    // A child added to a parent that is already visible stays hidden until it is shown itself.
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
        // The arguments become one line for the log: a single "api" gives "YouTube error api".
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
    // The blind takes ownership of the effect. Once faded out, the blind is hidden, so that it no
    // longer takes part in painting over the video.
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
    // False until the player and all its parents are shown, so false throughout the constructor.
    return isVisible();
}

void WebVideoPlayer::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A player that failed before it was shown is ready once it is.
    if (m_failed)
        markReady();
}

void WebVideoPlayer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutChildren();
}

// Called after building, on each resize and when the panel is added. View, blind and panel fill
// the player; the chip keeps its own size in the top left corner.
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
