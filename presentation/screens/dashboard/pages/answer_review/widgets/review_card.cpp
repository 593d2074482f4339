/*
 * Draws one review as a pressable card: labels in a row layout over a background and shadow
 * painted by hand. The constructor builds the labels and fixes the badge and status colours from
 * the checked state, while applyStyles sets the fonts again at each screen change. The title is
 * cut to the width the layout gives it, so elideTitle runs after a font change and, through the
 * event filter, after a resize.
 */
#include "presentation/screens/dashboard/pages/answer_review/widgets/review_card.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "platform/ui/material_colors.h"
#include "platform/ui/screen_util.h"
#include "presentation/widgets/custom_text_widget.h"

using namespace Qt::StringLiterals;
using platform::MaterialColors::amber;
using platform::MaterialColors::blue;
using platform::MaterialColors::green;
using platform::MaterialColors::orange;

namespace {

constexpr int kPadding = 16;
constexpr int kBadgeSize = 48;
constexpr int kStatusWidth = 100;
constexpr qreal kRadius = 12;

// The two colours go in with one arg call and the radius with a second. White, black and 10 give
// "QLabel { background: #ffffff; color: #000000; border-radius: 10px; }". QColor::name() leaves
// out alpha, so only opaque colours come through as they are.
QString pill(const QColor& background, const QColor& text, int radius)
{
    return u"QLabel { background: %1; color: %2; border-radius: %3px; }"_s.arg(background.name(), text.name())
        .arg(radius);
}

}

ReviewCard::ReviewCard(const AnswerReviewListModel& review, QWidget* parent)
    : PaintedButton(QString(), parent)
    , m_review(review)
    , m_title(review.nameHomewrk().value_or(u"Untitled"_s))
{
    setObjectName(u"reviewCard"_s);
    // The full title is used here, so a screen reader is not given the cut one.
    setAccessibleName(m_title + u", "_s + statusText());
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    row->setSpacing(kPadding);

    m_badge = new QLabel(badgeLetter(), this);
    m_badge->setObjectName(u"reviewBadge"_s);
    m_badge->setAlignment(Qt::AlignCenter);
    m_badge->setFixedSize(kBadgeSize, kBadgeSize);
    const bool checked = review.isChecked();
    m_badge->setStyleSheet(
        checked ? pill(blue.shade(50), blue.shade(700), 10) : pill(orange.shade(50), orange.shade(700), 10));
    row->addWidget(m_badge, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    m_titleLabel = new QLabel(this);
    m_titleLabel->setObjectName(u"reviewTitle"_s);
    // The label's own text width is ignored, so a long title does not widen the card, and setting
    // a cut text does not start another round of layout.
    m_titleLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The title's width is not known until the layout has run, so the cut follows the label's
    // resize events.
    m_titleLabel->installEventFilter(this);
    texts->addWidget(m_titleLabel);
    m_date = new QLabel(u"Submitted: "_s + review.genDatee().value_or(QString()), this);
    m_date->setObjectName(u"reviewDate"_s);
    m_date->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addWidget(m_date);
    row->addLayout(texts, 1);

    m_status = new QLabel(statusText(), this);
    m_status->setObjectName(u"reviewStatus"_s);
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setFixedWidth(kStatusWidth);
    m_status->setStyleSheet(
        checked ? pill(green.shade(100), green.shade(800), 12) : pill(amber.shade(100), amber.shade(900), 12));
    row->addWidget(m_status, 0, Qt::AlignVCenter);

    // The card takes the presses: its texts only show.
    for (QLabel* label : { m_badge, m_titleLabel, m_date, m_status })
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    applyStyles();
    connect(platform::ScreenMetrics::instance(), &platform::ScreenMetrics::changed, this, &ReviewCard::applyStyles);
}

QString ReviewCard::badgeLetter() const
{
    const QString name = m_review.nameHomewrk().value_or(QString());
    // A missing or empty name gives "H", and "algebra" gives "A". A first character outside the
    // basic plane, such as an emoji, takes two UTF-16 units, and both are kept so that it is not
    // split.
    return name.isEmpty() ? u"H"_s : name.left(name.front().isHighSurrogate() ? 2 : 1).toUpper();
}

QString ReviewCard::statusText() const
{
    return m_review.isChecked() ? u"Checked"_s : u"Pending"_s;
}

void ReviewCard::applyStyles()
{
    const bool checked = m_review.isChecked();
    const auto badgeColour = checked ? blue.shade(700) : orange.shade(700);
    CustomTextWidget::bodyTextBold(badgeColour, 12).applyTo(m_badge);
    CustomTextWidget::bodyTextBold(Qt::black, 10).applyTo(m_titleLabel);
    CustomTextWidget::bodyTextNormal(platform::MaterialColors::grey.shade(600), 8).applyTo(m_date);
    CustomTextWidget::bodyTextBold(checked ? green.shade(800) : amber.shade(900), 8).applyTo(m_status);
    // The pill grows with the font but keeps at least 28: a font 14 high gives 26 and so 28, one
    // 20 high gives 32.
    m_status->setFixedHeight(qMax(28, m_status->fontMetrics().height() + 12));
    elideTitle();
}

void ReviewCard::elideTitle()
{
    // The cut starts from m_title, not from the label's present text, so a wider card gets the
    // lost letters back.
    m_titleLabel->setText(
        m_titleLabel->fontMetrics().elidedText(m_title, Qt::ElideRight, qMax(1, m_titleLabel->width())));
}

bool ReviewCard::eventFilter(QObject* watched, QEvent* event)
{
    // The resize is only watched: the event still goes on to the label through the base class.
    if (watched == m_titleLabel && event->type() == QEvent::Resize)
        elideTitle();
    return PaintedButton::eventFilter(watched, event);
}

void ReviewCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The larger inset at the bottom leaves room for the shadow: a widget 80 high has its card
    // from 1 to 77.
    const QRectF card = QRectF(rect()).adjusted(1, 1, -1, -3);
    // A soft shadow under the card.
    for (int i = 3; i > 0; --i) {
        QPainterPath shadow;
        // Three faint layers overlap, so the shadow is darkest near the card. With i = 3 the layer
        // reaches 2 past the sides and 3 below; with i = 1 it is the card moved down by 1.
        shadow.addRoundedRect(card.adjusted(-i + 1, -i + 2, i - 1, i), kRadius + i, kRadius + i);
        p.fillPath(shadow, QColor(0, 0, 0, 8));
    }
    QPainterPath path;
    path.addRoundedRect(card, kRadius, kRadius);
    // Being pressed comes before being hovered, as both can hold at once.
    p.fillPath(path,
        isDown()          ? platform::MaterialColors::grey.shade(200)
            : isHovered() ? platform::MaterialColors::grey.shade(50)
                          : QColor(Qt::white));
    if (showsFocusRing())
        paintFocusRing(p, card, kRadius, blue.shade(700));
}
