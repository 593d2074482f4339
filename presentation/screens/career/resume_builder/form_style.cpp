/*
 * Makes the shared pieces of the wizard's look: text styles, the button row, the saving ring, the
 * card, the scroll area style sheet and the input decoration. The functions keep no state, and
 * each call that makes a widget returns a new one. The button row and the card wrapper come
 * without a parent, so the caller must put them into a layout or delete them. StepCard paints the
 * card and its shadow inside its own rectangle, and cardWrapper() sets margins to match.
 */
#include "presentation/screens/career/resume_builder/form_style.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/widgets/circular_progress_indicator.h"
#include "platform/widgets/material_icons.h"
#include "presentation/screens/career/resume_builder/form_button.h"
#include "presentation/widgets/input_frame.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kShadow = 3; // room for the shadow around the card
constexpr double kCardRadius = 12;

// White, rounded, a light grey border and a faint shadow under it.
class StepCard final : public QWidget {
public:
    explicit StepCard(QWidget* parent = nullptr)
        : QWidget(parent)
    {
        setObjectName(u"stepCard"_s);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Leaves room for the shadow, with the card one pixel higher than centred: a 200 by 100
        // widget gets a card from x 3 to 197 and y 2 to 96.
        const QRectF card = QRectF(rect()).adjusted(kShadow, kShadow - 1, -kShadow, -kShadow - 1);
        // Three nearly transparent shapes are laid over each other from the widest to the
        // narrowest, so the shadow darkens towards the card. Each is grown by i and moved down by
        // 2, and its radius grows by i too, which keeps the corners parallel to the card's. The
        // card is painted last and covers their middle.
        for (int i = kShadow; i > 0; --i) {
            QPainterPath shadow;
            shadow.addRoundedRect(card.adjusted(-i, -i + 2, i, i + 2), kCardRadius + i, kCardRadius + i);
            p.fillPath(shadow, QColor(0, 0, 0, 6));
        }
        QPainterPath shape;
        shape.addRoundedRect(card, kCardRadius, kCardRadius);
        p.fillPath(shape, Qt::white);
        p.setPen(QPen(FormStyle::borderColor, 1));
        p.drawPath(shape);
    }
};

}

platform::TextStyle FormStyle::text(double pixels, int weight, const QColor& color)
{
    return platform::TextStyle { u"Inter"_s, weight, pixels, color, false };
}

QWidget* FormStyle::stepActionButtons(
    std::function<void()> onNext, const QString& nextLabel, std::function<void()> onBack)
{
    auto* row = new QWidget;
    row->setObjectName(u"stepActionButtons"_s);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    // Tested once, while the row is built: a callback cannot be added later. The button's lambda
    // keeps its own copy.
    if (onBack) {
        auto* back = new FormButton(u"Back"_s, FormButton::Kind::Outlined, platform::MaterialIcons::arrowBack, row);
        back->setObjectName(u"backButton"_s);
        QObject::connect(back, &QAbstractButton::clicked, row, [onBack] { onBack(); });
        layout->addWidget(back);
    }
    // The stretch pushes the next button to the right end even when there is no Back button.
    layout->addStretch(1);
    auto* next = new FormButton(nextLabel, FormButton::Kind::Filled, 0, row);
    next->setObjectName(u"nextButton"_s);
    // The next button is built in any case, so an empty callback is caught at the click; calling
    // an empty std::function would throw.
    QObject::connect(next, &QAbstractButton::clicked, row, [onNext] {
        if (onNext)
            onNext();
    });
    layout->addWidget(next);
    return row;
}

QWidget* FormStyle::savingIndicator(QWidget* parent)
{
    auto* saving = new platform::CircularProgressIndicator(accentColor, parent);
    saving->setObjectName(u"savingIndicator"_s);
    return saving;
}

QWidget* FormStyle::cardWrapper(QWidget* content)
{
    auto* holder = new QWidget;
    holder->setObjectName(u"cardWrapper"_s);
    auto* outer = new QVBoxLayout(holder);
    outer->setContentsMargins(0, 0, 0, 16); // the gap below the card
    auto* card = new StepCard(holder);
    auto* inner = new QVBoxLayout(card);
    // The margin counts from the widget's edge, not the painted card's. With 23 on each side the
    // content sits 20 inside the card at left and right, 21 at the top and 19 at the bottom, since
    // the card is painted one pixel higher.
    inner->setContentsMargins(20 + kShadow, 20 + kShadow, 20 + kShadow, 20 + kShadow);
    inner->addWidget(content);
    outer->addWidget(card);
    return holder;
}

QString FormStyle::scrollAreaStyle()
{
    // The second rule reaches the page widget inside the viewport, which would otherwise paint its
    // own background over what lies behind the scroll area. Zero-sized line buttons remove the
    // arrows at the ends of the bar.
    return u"QScrollArea { background: transparent; }"
           " QScrollArea > QWidget > QWidget { background: transparent; }"
           " QScrollBar:vertical { width: 10px; background: transparent; margin: 2px; }"
           " QScrollBar:horizontal { height: 6px; background: transparent; margin: 0 2px; }"
           " QScrollBar::handle { background: #C4C8CD; border-radius: 3px; }"
           " QScrollBar::handle:vertical { min-height: 30px; }"
           " QScrollBar::handle:horizontal { min-width: 30px; }"
           " QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }"
           " QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }"_s;
}

void FormStyle::inputDecoration(InputFrame* frame, const QString& label)
{
    InputFrameDecoration d;
    // Both radii are equal, so the corners keep their shape when focus changes the border from 1
    // to 2 pixels.
    d.radius = d.focusedRadius = 10;
    d.enabledBorder = borderColor.darker(110);
    d.enabledWidth = 1;
    d.focusedBorder = accentColor;
    d.focusedWidth = 2;
    d.fill = inputFill;
    d.labelStyle = text(14, 400, mutedTextColor);
    d.hintStyle = text(14, 400, mutedTextColor);
    d.errorStyle = text(12, 400, QColor(0xD3, 0x2F, 0x2F));
    d.errorBorder = QColor(0xD3, 0x2F, 0x2F);
    d.horizontalPadding = 12;
    d.verticalPadding = 10;
    frame->setDecoration(d);
    frame->setLabel(label);
}
