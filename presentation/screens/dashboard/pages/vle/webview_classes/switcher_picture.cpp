/*
 * Pairs at most one waiting load number with a one-shot timer: a new wait replaces the old one,
 * and taking or forgetting the number stops the timer too. The timer only announces its end
 * through dueNow(); the number stays until takeDue() or forget() clears it.
 */
#include "presentation/screens/dashboard/pages/vle/webview_classes/switcher_picture.h"

#include <QBuffer>
#include <QImage>

#include <utility>

#include "platform/modules/web_view.h"

namespace {

// The longest the switcher's picture waits for the page's next frame after a load.
constexpr int kBoundMs = 1500;

}

SwitcherPicture::SwitcherPicture(QObject* parent)
    : QObject(parent)
{
    m_bound.setSingleShot(true);
    m_bound.setInterval(kBoundMs);
    connect(&m_bound, &QTimer::timeout, this, &SwitcherPicture::dueNow);
}

void SwitcherPicture::waitForFrame(quint64 generation)
{
    m_due = generation;
    m_bound.start();
}

std::optional<quint64> SwitcherPicture::takeDue()
{
    m_bound.stop();
    // Read and emptied in one step, so a frame and the bound coming one after the other yield the
    // number once.
    return std::exchange(m_due, std::nullopt);
}

void SwitcherPicture::forget()
{
    m_bound.stop();
    m_due.reset();
}

std::optional<QByteArray> SwitcherPicture::jpegOf(platform::WebView* view)
{
    if (!view)
        return std::nullopt;
    const QImage picture = view->screenshot();
    if (picture.isNull())
        return std::nullopt;
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "JPG", 20))
        return std::nullopt;
    return jpeg;
}
