#include "presentation/widgets/api_error_popup.h"

#include <QFont>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/screen_util.h"
#include "platform/ui/text_style.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kCardMinWidth = 280;
constexpr int kCardMaxWidth = 560;
constexpr int kSideRoom = 40;

// Text units scaled to the window, drawn as the shared text styles draw them.
QFont textFont(const QString& family, int weight, double textUnits)
{
    return platform::TextStyle { family, weight, platform::ScreenUtil::sp(textUnits) }.font();
}

}

ApiErrorPopup::ApiErrorPopup(const QString& title, const QString& message, QWidget* parent)
    : QWidget(parent)
    , m_card(new QFrame)
    , m_title(new QLabel(title))
    , m_message(new QLabel(message))
    , m_ok(new QPushButton(u"OK"_s))
{
    setObjectName(u"apiErrorPopup"_s);
    setAttribute(Qt::WA_StyledBackground, false);

    QFrame* card = m_card;
    card->setObjectName(u"apiErrorPopupCard"_s);
    card->setStyleSheet(u"QFrame#apiErrorPopupCard { background: #FFFFFF; border-radius: 12px; }"_s);
    auto* shadow = new QGraphicsDropShadowEffect(card);
    shadow->setBlurRadius(24);
    shadow->setOffset(0, 6);
    shadow->setColor(QColor(0, 0, 0, 90));
    card->setGraphicsEffect(shadow);

    m_title->setObjectName(u"apiErrorPopupTitle"_s);
    m_title->setFont(textFont(u"Roboto"_s, 700, 12));
    m_title->setStyleSheet(u"color: #000000;"_s);
    m_title->setWordWrap(true);
    m_message->setObjectName(u"apiErrorPopupMessage"_s);
    m_message->setFont(textFont(u"Inter"_s, 400, 10));
    m_message->setStyleSheet(u"color: #000000;"_s);
    m_message->setWordWrap(true);
    m_ok->setObjectName(u"apiErrorPopupOk"_s);
    m_ok->setFont(textFont(u"Roboto"_s, 500, 11));
    m_ok->setCursor(Qt::PointingHandCursor);
    m_ok->setFlat(true);
    m_ok->setStyleSheet(u"QPushButton { color: #204184; border: none; padding: 8px 12px; border-radius: 6px; }"
                        "QPushButton:hover { background: rgba(32, 65, 132, 20); }"
                        "QPushButton:focus { background: rgba(32, 65, 132, 30); }"
                        "QPushButton:disabled { color: #858588; }"_s);
    connect(m_ok, &QPushButton::clicked, this, &ApiErrorPopup::okClicked);

    auto* actions = new QHBoxLayout;
    actions->addStretch();
    actions->addWidget(m_ok);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(24, 24, 24, 12);
    column->setSpacing(16);
    column->addWidget(m_title);
    column->addWidget(m_message);
    column->addLayout(actions);

    auto* centre = new QVBoxLayout(this);
    centre->setContentsMargins(kSideRoom, 24, kSideRoom, 24);
    centre->addStretch();
    centre->addWidget(card, 0, Qt::AlignHCenter);
    centre->addStretch();

    setFocusProxy(m_ok);
}

QString ApiErrorPopup::title() const
{
    return m_title->text();
}
QString ApiErrorPopup::message() const
{
    return m_message->text();
}

void ApiErrorPopup::setBusy(bool busy)
{
    m_ok->setEnabled(!busy);
}

void ApiErrorPopup::paintEvent(QPaintEvent*)
{
    // The barrier over the screen below.
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 138));
}

void ApiErrorPopup::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_ok->isEnabled()) {
        m_ok->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ApiErrorPopup::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The card is as high as its wrapped text needs at the width it really gets. Left to the
    // surrounding layout, its height would be worked out for the whole width and the last line of a
    // message that wraps into more lines at the narrower card would be cut.
    const int width = qBound(kCardMinWidth, this->width() - 2 * kSideRoom, kCardMaxWidth);
    m_card->setFixedSize(width, m_card->layout()->totalHeightForWidth(width));
}

void ApiErrorPopup::mousePressEvent(QMouseEvent* event)
{
    // A tap on the barrier does not close the popup, nor reach the screen below.
    event->accept();
}
