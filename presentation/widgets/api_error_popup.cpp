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

using namespace Qt::StringLiterals;

namespace {

// Text units scaled to the window and the frame's text scale, as the shared text styles do.
QFont textFont(const QString& family, int weight, double textUnits)
{
    QFont font(family);
    font.setWeight(QFont::Weight(weight));
    font.setPixelSize(qMax(1, qRound(platform::ScreenUtil::sp(textUnits) * platform::MediaQuery::of().textScale)));
    return font;
}

}

ApiErrorPopup::ApiErrorPopup(const QString& title, const QString& message, QWidget* parent)
    : QWidget(parent)
    , m_title(new QLabel(title))
    , m_message(new QLabel(message))
    , m_ok(new QPushButton(u"OK"_s))
{
    setObjectName(u"apiErrorPopup"_s);
    setAttribute(Qt::WA_StyledBackground, false);

    auto* card = new QFrame;
    card->setObjectName(u"apiErrorPopupCard"_s);
    card->setStyleSheet(u"QFrame#apiErrorPopupCard { background: #FFFFFF; border-radius: 12px; }"_s);
    card->setMinimumWidth(280);
    card->setMaximumWidth(560);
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
    centre->setContentsMargins(40, 24, 40, 24);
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

void ApiErrorPopup::mousePressEvent(QMouseEvent* event)
{
    // A tap on the barrier does not close the popup, nor reach the screen below.
    event->accept();
}
