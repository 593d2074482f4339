/*
 * Lays a card out inside a larger transparent-edged dialog, leaving room around it for a painted
 * shadow. The size travels from cardSize(), which the subclass supplies, through sizeHint() to the
 * overlay, and comes back as a resize that placeCard() turns into the card's geometry. The column
 * then divides that geometry among the title and whatever the subclass adds below. When the
 * content changes size, relayout() starts the same round again.
 */
#include "presentation/screens/dashboard/pages/home/popups/popup_card_dialog.h"

#include <QCoreApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include "platform/ui/text_style.h"
#include "presentation/screens/dashboard/pages/home/popups/popup_card_parts.h"
#include "presentation/widgets/custom_text_widget.h"

using namespace Qt::StringLiterals;
using namespace popup_card;

namespace {

const QColor kSlate = QColor(0x1E, 0x29, 0x3B);

}

// The column is built on m_card, so m_card must stay declared before m_column: members initialise
// in declaration order.
PopupCardDialog::PopupCardDialog(PopupItem popup, Kind kind, Shadow shadow, QWidget* parent)
    : DesktopPopupDialog(std::move(popup), kind, parent)
    , m_shadow(shadow)
    , m_card(new PopupCard(shadow.radius, this))
    , m_column(new QVBoxLayout(m_card))
{
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    // Without a constraint the layout sets no minimum size on the card, so the geometry from
    // placeCard() holds even when the contents ask for more.
    m_column->setSizeConstraint(QLayout::SetNoConstraint);
}

QWidget* PopupCardDialog::card() const
{
    return m_card;
}

// Appends the row to the column, so it has to run before other content is added if the title is to
// be on top. With a blank title nothing is created, and m_title and m_titleRow stay null.
void PopupCardDialog::buildTitle(int pixels, Qt::Alignment alignment, bool wrap, QMargins margins)
{
    const QString title = popup().title().trimmed();
    if (title.isEmpty())
        return;
    m_title = new QLabel(title, m_card);
    m_title->setObjectName(u"popupTitle"_s);
    // Markup in a title is shown literally instead of being rendered.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setAlignment(alignment);
    m_title->setWordWrap(wrap);
    platform::TextStyle style = CustomTextWidget::plainText(kSlate, pixels);
    style.weight = 700;
    style.applyTo(m_title);
    QFont font = m_title->font();
    font.setLetterSpacing(QFont::AbsoluteSpacing, wrap ? 0 : -0.2);
    m_title->setFont(font);
    // Taps on the title are taps on the card.
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
    // An ignored width keeps a long title from asking for a wider card; it wraps within the width
    // it is given.
    if (wrap) {
        QSizePolicy policy = m_title->sizePolicy();
        policy.setHorizontalPolicy(QSizePolicy::Ignored);
        m_title->setSizePolicy(policy);
    } else {
        m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        m_title->setFixedHeight(m_title->fontMetrics().height());
        m_title->installEventFilter(this);
    }
    m_titleRow = new QHBoxLayout;
    m_titleRow->setContentsMargins(margins);
    m_titleRow->addWidget(m_title);
    m_column->addLayout(m_titleRow);
}

int PopupCardDialog::titleHeight(int across) const
{
    if (!m_titleRow)
        return 0;
    // Both branches include the row's margins. Only a wrapping title depends on `across`, since a
    // single line has a fixed height.
    return m_title->wordWrap() ? m_titleRow->heightForWidth(across) : m_titleRow->sizeHint().height();
}

bool PopupCardDialog::eventFilter(QObject* watched, QEvent* event)
{
    // The full title is shortened afresh on each resize, not the text already in the label, so
    // letters come back when the card widens. The label's fixed height and ignored width keep the
    // new text from altering its size.
    if (watched == m_title && event->type() == QEvent::Resize)
        m_title->setText(
            m_title->fontMetrics().elidedText(popup().title().trimmed(), Qt::ElideRight, m_title->width()));
    return DesktopPopupDialog::eventFilter(watched, event);
}

QMargins PopupCardDialog::outset() const
{
    const int blur = m_shadow.blur;
    const int below = m_shadow.blur + m_shadow.offset;
    // With blur 3 and offset 1 this gives 3 at the sides and 4 both above and below.
    return { blur, below, blur, below };
}

QSize PopupCardDialog::screenSize() const
{
    if (const QWidget* overlay = parentWidget())
        return overlay->size();
    return window() != this ? window()->size() : QSize(1280, 720);
}

QSize PopupCardDialog::sizeHint() const
{
    return cardSize(screenSize()).grownBy(outset());
}

void PopupCardDialog::relayout()
{
    // The overlay places the dialog again at its new size.
    QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
    // Placed at once as well, because no resizeEvent follows if the overlay leaves the dialog's
    // size unchanged. The dialog paints the shadow around the card's geometry, hence the repaint.
    placeCard();
    update();
}

void PopupCardDialog::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeCard();
}

void PopupCardDialog::placeCard()
{
    // Its size for the window, kept inside what the overlay gave the dialog; what it holds follows
    // from its layout.
    const QRect room = rect().marginsRemoved(outset());
    m_card->setGeometry(QRect(room.topLeft(), cardSize(screenSize()).boundedTo(room.size())));
}

void PopupCardDialog::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintShadow(p, QRectF(m_card->geometry()), m_shadow.radius, m_shadow.blur, m_shadow.offset, m_shadow.alpha);
}

void PopupCardDialog::mousePressEvent(QMouseEvent* event)
{
    // Accepting the press keeps it from travelling on to the parent, also when it lands on the
    // card and closes nothing.
    event->accept();
    if (!m_card->geometry().contains(event->position().toPoint()))
        closeDialog();
}
