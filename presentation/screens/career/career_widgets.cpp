#include "presentation/screens/career/career_widgets.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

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
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setToolTip(text);
        setAccessibleName(text);
    }
    QString fullText() const { return m_full; }
    QSize sizeHint() const override { return { fontMetrics().horizontalAdvance(m_full), fontMetrics().height() }; }
    QSize minimumSizeHint() const override { return { 0, fontMetrics().height() }; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        setText(fontMetrics().elidedText(m_full, Qt::ElideRight, width()));
    }
    void changeEvent(QEvent* event) override
    {
        QLabel::changeEvent(event);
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
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
    }

private:
    int m_radius;
};

class CourseProgressBar final : public QWidget {
public:
    CourseProgressBar(double progress, QWidget* parent)
        : QWidget(parent)
        , m_progress(std::clamp(progress, 0.0, 1.0))
    {
        setFixedHeight(8);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setObjectName(u"progressBarTrack"_s);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xE5, 0xE7, 0xEB));
        p.drawRoundedRect(QRectF(rect()), 4, 4);
        if (m_progress <= 0)
            return;
        p.setBrush(CareerColors::darkTeal);
        p.drawRoundedRect(QRectF(0, 0, width() * m_progress, height()), 4, 4);
    }

private:
    double m_progress;
};

}

QLabel* careerLabel(const QString& text, double size, int weight, const QColor& color, QWidget* parent, bool wrap)
{
    auto* label = new QLabel(text, parent);
    careerStyle(size, weight, color).applyTo(label);
    label->setWordWrap(wrap);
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
    label->setStyleSheet(u"QLabel { background: %1; color: %2; border-radius: 6px; padding: 3px 8px; }"_s.arg(
        background.name(QColor::HexArgb), foreground.name()));
    label->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return label;
}

QLabel* iconLabel(char16_t icon, int size, const QColor& color, QWidget* parent)
{
    auto* label = new QLabel(parent);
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
            widget->hide();
            widget->deleteLater();
        } else if (QLayout* inner = item->layout()) {
            clearLayout(inner);
        }
        delete item;
    }
}

NavTab::NavTab(char16_t icon, int index, const QString& label, bool selected, QWidget* parent)
    : PaintedButton(label, parent)
    , m_icon(icon)
    , m_index(index)
    , m_selected(selected)
{
    setText(label);
    setObjectName(u"careerTab%1"_s.arg(index));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void NavTab::setScale(double scale)
{
    m_scale = scale;
    updateGeometry();
    update();
}

QFont NavTab::labelFont() const
{
    QFont font(u"Inter"_s);
    font.setPixelSize(qMax(1, int(std::lround(14 * m_scale))));
    font.setWeight(m_selected ? QFont::Bold : QFont::Medium);
    return font;
}

QSize NavTab::sizeHint() const
{
    const QFontMetricsF metrics(labelFont());
    const double icon = 18 * m_scale;
    const double width = 12 * m_scale + icon + 6 * m_scale + metrics.horizontalAdvance(text()) + 12 * m_scale;
    const double height = qMax(icon, metrics.height()) + 16 * m_scale;
    return { int(std::ceil(width)), int(std::ceil(height)) };
}

void NavTab::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    const double radius = kRadius * m_scale;
    if (m_selected) {
        p.setPen(Qt::NoPen);
        p.setBrush(CareerColors::mint);
        p.drawRoundedRect(box, radius, radius);
    } else if (isHovered() || isDown()) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, isDown() ? 22 : 12));
        p.drawRoundedRect(box, radius, radius);
    }
    const QColor color = m_selected ? CareerColors::mintText : CareerColors::grey;
    const double icon = 18 * m_scale;
    const QRectF iconRect(12 * m_scale, (height() - icon) / 2, icon, icon);
    platform::MaterialIcons::paint(p, iconRect, m_icon, icon, color);
    p.setFont(labelFont());
    p.setPen(color);
    p.drawText(QRectF(iconRect.right() + 6 * m_scale, 0, width(), height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    if (showsFocusRing())
        paintFocusRing(p, box, radius, CareerColors::teal);
}

NavTab* buildNavTab(char16_t icon, int index, const QString& label, std::function<void(int)> onTap, int selectedIndex)
{
    auto* tab = new NavTab(icon, index, label, index == selectedIndex);
    QObject::connect(tab, &QAbstractButton::clicked, tab, [onTap = std::move(onTap), index] {
        if (onTap)
            onTap(index);
    });
    return tab;
}

QWidget* buildRecommendedCard(char16_t icon, const QString& subtitle, const QString& badgeText,
    const QColor& badgeBackground, const QColor& badgeTextColor, const QString& title)
{
    QWidget* card = whiteCard(nullptr, 12);
    card->setObjectName(u"recommendedCard"_s);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 16, 16, 12);
    column->setSpacing(8);

    auto* top = new QHBoxLayout;
    auto* tile = new QLabel(card);
    tile->setFixedSize(40, 40);
    tile->setAlignment(Qt::AlignCenter);
    tile->setStyleSheet(u"QLabel { background: %1; border-radius: 10px; }"_s.arg(CareerColors::teal.name()));
    tile->setPixmap(platform::MaterialIcons::pixmap(icon, 22, Qt::white, tile->devicePixelRatioF()));
    top->addWidget(tile);
    top->addStretch(1);
    QLabel* badge = chip(badgeText, badgeBackground, badgeTextColor, card, true);
    badge->setObjectName(u"cardBadge"_s);
    top->addWidget(badge, 0, Qt::AlignTop);
    column->addLayout(top);

    QLabel* titleLabel = elidedLabel(title, 38, 700, CareerColors::ink, card);
    titleLabel->setObjectName(u"cardTitle"_s);
    column->addWidget(titleLabel);
    QLabel* subtitleLabel = careerLabel(subtitle, 32, 400, CareerColors::grey, card);
    subtitleLabel->setObjectName(u"cardSubtitle"_s);
    column->addWidget(subtitleLabel);
    auto* arrowRow = new QHBoxLayout;
    arrowRow->addStretch(1);
    arrowRow->addWidget(iconLabel(CareerIcons::arrowForward, 18, CareerColors::teal, card));
    column->addLayout(arrowRow);
    return card;
}

QString progressPercentText(double progress)
{
    return QString::number(qint64(std::floor(progress * 100))) + u'%';
}

QWidget* buildCourseProgressBar(double progress)
{
    auto* box = new QWidget;
    box->setObjectName(u"courseProgressBar"_s);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* row = new QHBoxLayout;
    row->addWidget(careerLabel(u"Overall Progress"_s, 34, 600, CareerColors::ink, box));
    row->addStretch(1);
    QLabel* percent = careerLabel(progressPercentText(progress), 34, 700, CareerColors::darkTeal, box);
    percent->setObjectName(u"progressPercent"_s);
    row->addWidget(percent);
    column->addLayout(row);
    column->addWidget(new CourseProgressBar(progress, box));
    return box;
}

CardGridLayout::CardGridLayout(QWidget* parent)
    : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
}

CardGridLayout::~CardGridLayout()
{
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

int CardGridLayout::columnsFor(int width)
{
    if (width < 450)
        return 1;
    if (width < 680)
        return 2;
    return 3;
}

void CardGridLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
}

QLayoutItem* CardGridLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index);
}

QSize CardGridLayout::sizeHint() const
{
    return minimumSize();
}

QSize CardGridLayout::minimumSize() const
{
    int height = 0;
    for (QLayoutItem* item : m_items)
        height = qMax(height, item->minimumSize().height());
    return { 0, height };
}

int CardGridLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

void CardGridLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int CardGridLayout::arrange(const QRect& rect, bool apply) const
{
    const int n = columnsFor(rect.width());
    const int cardWidth = qMax(0, (rect.width() - (n - 1) * kGap) / n);
    int y = rect.top();
    for (int start = 0; start < m_items.size(); start += n) {
        int rowHeight = 0;
        for (int i = start; i < qMin(int(m_items.size()), start + n); ++i) {
            QLayoutItem* item = m_items.at(i);
            const int h = item->hasHeightForWidth() ? item->heightForWidth(cardWidth) : item->sizeHint().height();
            rowHeight = qMax(rowHeight, h);
        }
        for (int i = start; i < qMin(int(m_items.size()), start + n); ++i)
            if (apply)
                m_items.at(i)->setGeometry(
                    QRect(rect.left() + (i - start) * (cardWidth + kGap), y, cardWidth, rowHeight));
        y += rowHeight + kGap;
    }
    return m_items.isEmpty() ? 0 : y - kGap - rect.top();
}

TappableCard::TappableCard(QWidget* parent, int radius)
    : QWidget(parent)
    , m_radius(radius)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    // Room for the shadow around the card.
    setContentsMargins(4, 4, 4, 4);
    m_animation = new QVariantAnimation(this);
    m_animation->setDuration(kAnimationMs);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_mark = value.toDouble();
        update();
    });
}

void TappableCard::setMarked(bool marked, bool animate)
{
    if (m_marked == marked)
        return;
    m_marked = marked;
    m_animation->stop();
    if (!animate || qEnvironmentVariableIsSet("VELMORA_NO_ANIMATIONS")) {
        m_mark = marked ? 1 : 0;
        update();
        return;
    }
    m_animation->setStartValue(m_mark);
    m_animation->setEndValue(marked ? 1.0 : 0.0);
    m_animation->start();
}

double TappableCard::borderWidth() const
{
    return 1 + m_mark;
}

QColor TappableCard::borderColor() const
{
    const QColor from = CareerColors::border;
    const QColor to = CareerColors::teal;
    auto mix = [this](int a, int b) { return int(std::lround(a + (b - a) * m_mark)); };
    return QColor(mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue()));
}

void TappableCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(4, 4, -4, -4);
    if (m_mark > 0) {
        // A soft teal glow: a few widening rounded outlines, fading out.
        for (int i = 4; i >= 1; --i) {
            QColor glow = CareerColors::teal;
            glow.setAlphaF(0.05 * m_mark * (5 - i));
            p.setPen(QPen(glow, 2));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(card.adjusted(-i, -i, i, i), m_radius + i, m_radius + i);
        }
    }
    const double border = borderWidth();
    p.setPen(QPen(borderColor(), border));
    p.setBrush(m_pressed ? QColor(0xF6, 0xF7, 0xF8) : (m_hovered ? QColor(0xFB, 0xFB, 0xFC) : QColor(Qt::white)));
    p.drawRoundedRect(card.adjusted(border / 2, border / 2, -border / 2, -border / 2), m_radius, m_radius);
    if (hasFocus() && m_keyboardFocus)
        platform::PaintedButton::paintFocusRing(p, card, m_radius, CareerColors::teal);
}

void TappableCard::focusInEvent(QFocusEvent* event)
{
    m_keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    QWidget::focusInEvent(event);
}

void TappableCard::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        update();
    }
    QWidget::mousePressEvent(event);
}

void TappableCard::mouseReleaseEvent(QMouseEvent* event)
{
    const bool wasPressed = m_pressed;
    m_pressed = false;
    update();
    if (wasPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

void TappableCard::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Q_EMIT clicked();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TappableCard::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QWidget::enterEvent(event);
}

void TappableCard::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QWidget::leaveEvent(event);
}
