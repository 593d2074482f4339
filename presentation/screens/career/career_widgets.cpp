/*
 * Builds the small controls that the career screens share, and empties layouts before they are
 * filled again. The label builders go through careerStyle(), so size, weight and colour are
 * applied in one way, and chip() builds on careerLabel(). The new widgets belong to the parent
 * passed in, and the caller only has to place them in a layout.
 */
#include "presentation/screens/career/career_widgets.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>

#include "platform/ui/text_style.h"
#include "platform/widgets/material_icons.h"

using namespace Qt::StringLiterals;

namespace {

platform::TextStyle careerStyle(double size, int weight, const QColor& color)
{
    return platform::TextStyle { u"Inter"_s, weight, size, color, true };
}

// Shows its text on one line, cut with an ellipsis at its width.
class ElidedLabel final : public QLabel {
public:
    ElidedLabel(const QString& text, QWidget* parent)
        : QLabel(parent)
        , m_full(text)
    {
        // Ignored lets the layout make the label narrower or wider than its hint; the tooltip and
        // the accessible name keep the whole text available once it is cut.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setToolTip(text);
        setAccessibleName(text);
    }
    QString fullText() const { return m_full; }
    // Measured from the full text, not the cut one, so that shortening the text does not shrink
    // the hint in turn.
    QSize sizeHint() const override { return { fontMetrics().horizontalAdvance(m_full), fontMetrics().height() }; }
    QSize minimumSizeHint() const override { return { 0, fontMetrics().height() }; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        // The cut always starts from m_full, so a label that grows again gets its lost characters
        // back.
        setText(fontMetrics().elidedText(m_full, Qt::ElideRight, width()));
    }
    void changeEvent(QEvent* event) override
    {
        QLabel::changeEvent(event);
        // A new font changes the text's width without a resize, so the cut is worked out again
        // here.
        if (event->type() == QEvent::FontChange)
            setText(fontMetrics().elidedText(m_full, Qt::ElideRight, width()));
    }

private:
    QString m_full;
};

// A widget that paints a white rounded card with a light border behind its children.
class CardFrame final : public QWidget {
public:
    CardFrame(QWidget* parent, int radius)
        : QWidget(parent)
        , m_radius(radius)
    { }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(CareerColors::border, 1));
        p.setBrush(Qt::white);
        // The 1 px pen is centred on the outline. Moved in by 0.5, a 100 px wide card is outlined
        // from 0.5 to 99.5, and the border fills the first and last pixel columns instead of being
        // half clipped.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
    }

private:
    int m_radius;
};

}

QLabel* careerLabel(const QString& text, double size, int weight, const QColor& color, QWidget* parent, bool wrap)
{
    auto* label = new QLabel(text, parent);
    careerStyle(size, weight, color).applyTo(label);
    label->setWordWrap(wrap);
    // Without this QLabel guesses the format, and text that looks like markup would be rendered as
    // rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel* elidedLabel(const QString& text, double size, int weight, const QColor& color, QWidget* parent)
{
    auto* label = new ElidedLabel(text, parent);
    careerStyle(size, weight, color).applyTo(label);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel* chip(const QString& text, const QColor& background, const QColor& foreground, QWidget* parent, bool bold)
{
    auto* label = careerLabel(text, 28, bold ? 700 : 500, foreground, parent);
    label->setAlignment(Qt::AlignCenter);
    // HexArgb keeps the background's alpha; the foreground's name() has none, so the text is drawn
    // opaque.
    label->setStyleSheet(u"QLabel { background: %1; color: %2; border-radius: 6px; padding: 3px 8px; }"_s.arg(
        background.name(QColor::HexArgb), foreground.name()));
    label->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return label;
}

QLabel* iconLabel(char16_t icon, int size, const QColor& color, QWidget* parent)
{
    auto* label = new QLabel(parent);
    // Drawn for the screen's pixel ratio, so the icon stays sharp on scaled displays.
    label->setPixmap(platform::MaterialIcons::pixmap(icon, size, color, label->devicePixelRatioF()));
    label->setFixedSize(size, size);
    return label;
}

QWidget* whiteCard(QWidget* parent, int radius)
{
    return new CardFrame(parent, radius);
}

void clearLayout(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Hidden at once, because deleteLater() would leave the widget visible until control
            // returns to the event loop.
            widget->hide();
            widget->deleteLater();
        } else if (QLayout* inner = item->layout()) {
            clearLayout(inner);
        }
        // Deleting a widget's item leaves the widget alone; for a nested layout the item is the
        // layout itself, which has just been emptied.
        delete item;
    }
}
