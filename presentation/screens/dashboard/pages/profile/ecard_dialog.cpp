#include "presentation/screens/dashboard/pages/profile/ecard_dialog.h"

#include <QLoggingCategory>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/engine/bench_mark.h"
#include "platform/modules/web_view.h"
#include "platform/ui/dialog_route.h"
#include "platform/widgets/web_view_frame.h"

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcECard, "velmora.profile.ecard")

namespace {

constexpr int kRadius = 4;

// The card's own scroll bar: a thin black thumb at half opacity over the card.
const QString kScrollBarStyle = u"::-webkit-scrollbar { width: 6px; background: transparent; }"
                                "::-webkit-scrollbar-thumb { background: rgba(0, 0, 0, 0.5); border-radius: 3px; }"_s;

}

ECardDialog::ECardDialog(const QUrl& address, QWidget* parent)
    : QFrame(parent)
    , m_frame(new platform::WebViewFrame(platform::WebEnvironment::Session, this))
{
    setObjectName(u"ecardDialog"_s);
    setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_frame->setFixedSize(kViewWidth, kViewHeight);
    layout->addWidget(m_frame);

    platform::WebView* web = m_frame->view();
    if (!web)
        return;
    platform::WebViewSettings settings;
    settings.javascriptEnabled = true;
    // Windows the card's scripts ask for open nothing: the view makes none.
    settings.scriptsCanOpenWindows = true;
    settings.errorPage = false;
    // The card's page paints its whole area. On a transparent view the engine shows nothing of
    // such a page (the dialog stays white); only a page, or a frame of one, that leaves some of
    // its area unpainted comes through. White under the page looks the same in this white dialog
    // and the card shows every time.
    settings.transparentBackground = false;
    settings.styleSheet = kScrollBarStyle;
    web->setSettings(settings);
    // Frames of the card's page load freely; only the page itself is held to its host.
    web->setNavigationFilter([this](const platform::WebNavigation& navigation) {
        return !navigation.isMainFrame || allows(navigation.url);
    });
    connect(web, &platform::WebView::loadFinished, this, [this](bool ok) {
        if (m_firstLoadEnded)
            return;
        firstLoadEnded();
        if (ok)
            QTimer::singleShot(0, this, [] { platform::benchMark("ecard_drawn"); });
    });
    if (platform::WebView::isWebAddress(address))
        web->load(address);
    else
        qCDebug(lcECard) << "[ProfilePage] no e-card to show: its address is not a web address";
}

platform::WebView* ECardDialog::view() const
{
    return m_frame->view();
}

bool ECardDialog::allows(const QUrl& url) const
{
    if (!platform::WebView::isWebAddress(url))
        return false;
    // The first load goes where the backend's address leads, through its redirects.
    if (!m_firstLoadEnded)
        return true;
    return !m_host.isEmpty() && url.host().compare(m_host, Qt::CaseInsensitive) == 0;
}

void ECardDialog::firstLoadEnded()
{
    m_firstLoadEnded = true;
    const QUrl at = view()->url();
    if (platform::WebView::isWebAddress(at))
        m_host = at.host();
}

void ECardDialog::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(rect()), kRadius, kRadius);
}

void ECardDialog::show(const QWidget* context, const QString& address)
{
    platform::DialogOptions options;
    options.name = u"ecardDialogRoute"_s;
    options.barrierDismissible = true;
    const QUrl url(address);
    platform::showDialog(
        context, [url] { return new ECardDialog(url); }, options);
}
