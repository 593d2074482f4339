#include "presentation/screens/dashboard/pages/welcome_video/intro_video_dialog.h"

#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include "app/constants/app_colors.h"
#include "app/providers/app_provider.h"
#include "core/data/shared_preferences_provider.h"
#include "platform/ui/dialog_route.h"
#include "platform/ui/provider_registry.h"
#include "platform/widgets/material_icons.h"
#include "presentation/screens/placeholder_trace.h"
#include "presentation/widgets/custom_text_widget.h"

using namespace Qt::StringLiterals;

IntroVideoDialog::IntroVideoDialog(const QString& videoUrl, bool autoPlay, bool showCloseButton, QWidget* parent)
    : QWidget(parent)
    , m_videoUrl(videoUrl)
    , m_autoPlay(autoPlay)
    , m_showCloseButton(showCloseButton)
{
    setObjectName(u"introVideoDialog"_s);
    PlaceholderTrace::record(u"IntroVideoDialog"_s);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    if (m_showCloseButton) {
        m_close = new QPushButton(QString(QChar(platform::MaterialIcons::close)), this);
        m_close->setObjectName(u"introVideoClose"_s);
        m_close->setToolTip(u"Close"_s);
        m_close->setCursor(Qt::PointingHandCursor);
        m_close->setFont(platform::MaterialIcons::font(22));
        m_close->setFixedSize(40, 40);
        m_close->setStyleSheet(u"QPushButton { border: none; border-radius: 20px; color: white;"
                               " background: rgba(255, 255, 255, 40); }"
                               "QPushButton:hover, QPushButton:focus { background: rgba(255, 255, 255, 80); }"_s);
        connect(m_close, &QPushButton::clicked, this, [this] { closeWatched(); });
    }
}

QSize IntroVideoDialog::sizeHint() const
{
    return QSize(640, 360);
}

void IntroVideoDialog::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_videoUrl.trimmed().isEmpty()) // nothing to play
        QTimer::singleShot(0, this, &IntroVideoDialog::closeDialog);
}

void IntroVideoDialog::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_close)
        m_close->move(width() - m_close->width() - 12, 12);
}

void IntroVideoDialog::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(AppColors::blackPearl);
    p.drawRoundedRect(QRectF(rect()), 12, 12);
    const double icon = qMin(width(), height()) * 0.22;
    const QRectF iconRect(width() / 2.0 - icon / 2, height() / 2.0 - icon * 0.75, icon, icon);
    platform::MaterialIcons::paint(p, iconRect, platform::MaterialIcons::playCircle, icon, QColor(255, 255, 255, 220));
    p.setFont(CustomTextWidget::headingTextMedium(Qt::white, 12).font());
    p.setPen(Qt::white);
    p.drawText(QRectF(0, iconRect.bottom() + 8, width(), 40), Qt::AlignHCenter | Qt::AlignTop, u"Welcome video"_s);
}

QCoro::Task<> IntroVideoDialog::closeWatched()
{
    QPointer self(this);
    co_await AppProvider::registry().of<SharedPreferencesProvider>().saveWelcomeScreen();
    if (self)
        closeDialog();
}

void IntroVideoDialog::closeDialog()
{
    if (platform::DialogOverlay* overlay = platform::DialogOverlay::of(this))
        overlay->dismiss();
}
