/*
 * Stacks a white rounded surface, the course shape and a translucent colour layer, and puts the
 * text and the button above them as children of the card itself. The constructor creates the
 * parts, and resizeEvent() places the surface, text and button by hand, as the card has no layout.
 * paintEvent() draws only the shadow. It uses the same kMargin inset as the surface, so the two
 * line up and the margin leaves the shadow room to show.
 */
#include "presentation/screens/dashboard/pages/courses/course_card.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include "app/constants/app_colors.h"
#include "platform/ui/positioned.h"
#include "platform/ui/screen_util.h"
#include "platform/widgets/clamped_text.h"
#include "presentation/widgets/custom_main_button.h"
#include "presentation/widgets/custom_text_widget.h"
#include "presentation/widgets/decorations.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kMargin = 10;
constexpr double kRadius = 10;

// The rounded surface the layers are clipped to: the course shape, the colour over it.
class CardSurface final : public QWidget {
public:
    explicit CardSurface(QWidget* parent)
        : QWidget(parent)
    {
        // The surface is decoration only, so mouse events pass it by.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(rect()), kRadius, kRadius);
    }
};

// The card's colour at 80 % over the shape.
class ColourLayer final : public QWidget {
public:
    ColourLayer(const QColor& color, QWidget* parent)
        : QWidget(parent)
        , m_color(color)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(AppColors::withOpacity(m_color, 0.8));
        p.drawRoundedRect(QRectF(rect()), kRadius, kRadius);
    }

private:
    QColor m_color;
};

}

CourseCard::CourseCard(const QString& text, const QColor& color, std::function<void()> onPressed, QWidget* parent)
    : QWidget(parent)
    , m_color(color)
{
    setObjectName(u"courseCard"_s);
    m_surface = new CardSurface(this);
    buildBgCourseShape(m_surface);
    // Later siblings lie on top, so the colour layer has to be made after the shape.
    auto* colour = new ColourLayer(color, m_surface);
    platform::Positioned::place(colour, m_surface, { .left = 0, .top = 0, .right = 0, .bottom = 0 });

    // Kept whole, because the label holds only the lines that fit; each resize wraps this copy
    // afresh.
    m_fullText = text;
    m_text = new QLabel(this);
    m_text->setObjectName(u"courseCardText"_s);
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setAttribute(Qt::WA_TransparentForMouseEvents);
    platform::applyScaledStyle(m_text, [] { return CustomTextWidget::bodyTextBold(Qt::black, 11); });

    CustomMainButton::Options options;
    options.label = buttonText;
    options.backgroundColor = AppColors::withOpacity(AppColors::blackPearl, 0.6);
    options.foregroundColor = Qt::white;
    options.fontSize = 8;
    // As wide as the card gives it (set in resizeEvent): a width in design units scaled for a
    // phone would run past a desktop card's edge.
    options.width = CustomMainButton::kFullWidth;
    options.height = 60;
    options.radius = 5;
    options.onPressed = std::move(onPressed);
    m_button = new CustomMainButton(options, this);
    m_button->setObjectName(u"viewAttendance"_s);
}

QString CourseCard::text() const
{
    return m_fullText;
}

void CourseCard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QRect card = rect().adjusted(kMargin, kMargin, -kMargin, -kMargin);
    m_surface->setGeometry(card);
    // The button gets the height it asks for, up to a third of the card, and 60 % of the width
    // unless the margins leave less. A card of 200 by 300 allows a height of up to 100 and a width
    // of 120.
    const int buttonHeight = qMin(m_button->sizeHint().height(), card.height() / 3);
    const int buttonWidth = qMax(0, qMin(card.width() - 2 * kMargin, int(card.width() * 0.6)));
    // QRect::bottom() is top + height - 1, so the + 1 leaves exactly kMargin between the button
    // and the card's lower edge.
    m_button->setGeometry(card.left() + kMargin, card.bottom() - kMargin - buttonHeight + 1, buttonWidth, buttonHeight);
    // The three margins taken from the height lie above the text, between text and button, and
    // below the button.
    const QRect textBox(card.left() + kMargin, card.top() + kMargin, card.width() - 2 * kMargin,
        card.height() - 3 * kMargin - buttonHeight);
    // At most four lines, the last cut with an ellipsis when more follows.
    const QStringList lines = platform::ClampedText::layoutLines(m_fullText, m_text->font(), textBox.width(), 4);
    m_text->setText(lines.join(u'\n'));
    m_text->setGeometry(textBox);
    m_button->raise();
}

void CourseCard::paintEvent(QPaintEvent*)
{
    // A soft shadow under the rounded card.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QRectF card = QRectF(rect()).adjusted(kMargin, kMargin, -kMargin, -kMargin);
    // Three faint rounded rectangles, grown by 3, 2 and 1 and moved down by 2, overlap so that the
    // shadow darkens towards the card. For i = 3 the rectangle reaches 1 above the card and 5
    // below it.
    for (int i = 3; i > 0; --i) {
        p.setBrush(QColor(0, 0, 0, 8));
        p.drawRoundedRect(card.adjusted(-i, -i + 2, i, i + 2), kRadius + i, kRadius + i);
    }
}
