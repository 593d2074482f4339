/*
 * Draws a white card whose text is cut to a few lines until its toggle opens it. The toggle goes
 * through setExpanded(), which changes the line limit and then has updateToggle() match the
 * button's words and arrow to the new state. Fonts and the sizes taken from them are set in
 * applyStyles(), once at construction and again on each change of screen scale. That path also
 * ends in updateToggle(), because the arrow is sized from the button's font.
 */
#include "presentation/screens/dashboard/pages/answer_review/widgets/collapsible_section.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/material_colors.h"
#include "platform/ui/screen_util.h"
#include "platform/widgets/clamped_text.h"
#include "platform/widgets/material_icons.h"
#include "presentation/screens/dashboard/pages/answer_review/widgets/card_painting.h"
#include "presentation/widgets/custom_text_widget.h"

using namespace Qt::StringLiterals;
using platform::MaterialColors::blue;
using platform::MaterialColors::grey;

namespace {

constexpr int kPadding = 16;
constexpr qreal kRadius = 12;

}

// The bold flag comes from a case-sensitive search in the heading: "HOMEWORK / QUESTION" gives
// bold text, "YOUR SUBMISSION" does not. Rewording or translating a heading can therefore change
// the weight of its text.
CollapsibleSection::CollapsibleSection(
    const QString& heading, char16_t icon, const QString& text, std::function<void()> onCopy, QWidget* parent)
    : QWidget(parent)
    , m_heading(heading)
    , m_bold(heading.contains(u"QUESTION"_s))
{
    setObjectName(u"collapsibleSection"_s);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding - 4, kPadding, 4);
    column->setSpacing(8);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    m_icon = new QLabel(QString(QChar(icon)), this);
    header->addWidget(m_icon);
    m_headingLabel = new QLabel(heading, this);
    m_headingLabel->setObjectName(u"sectionHeading"_s);
    header->addWidget(m_headingLabel, 1);
    // An empty std::function tests false; m_copy then stays nullptr, and that is what copyButton()
    // returns.
    if (onCopy) {
        m_copy = new QPushButton(QString(QChar(platform::MaterialIcons::contentCopy)), this);
        m_copy->setObjectName(u"sectionCopy"_s);
        m_copy->setAccessibleName(u"Copy"_s);
        m_copy->setToolTip(u"Copy"_s);
        m_copy->setCursor(Qt::PointingHandCursor);
        // The radius of 18 in the style sheet is half of this size, which makes the hover
        // background a circle. Change the two together.
        m_copy->setFixedSize(36, 36);
        m_copy->setStyleSheet(
            u"QPushButton { border: none; border-radius: 18px; color: %1; background: transparent; }"
            "QPushButton:hover, QPushButton:focus { background: rgba(0, 0, 0, 16); }"_s.arg(grey.shade(700).name()));
        m_copy->setFont(platform::MaterialIcons::font(20));
        // The callback is moved into the connection, so onCopy must not be used after this line.
        connect(m_copy, &QPushButton::clicked, this, std::move(onCopy));
        header->addWidget(m_copy);
    }
    column->addLayout(header);

    auto* divider = new QWidget(this);
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    QPalette pal = divider->palette();
    pal.setColor(QPalette::Window, grey.shade(300));
    divider->setPalette(pal);
    column->addWidget(divider);

    m_body = new platform::ClampedText(this);
    m_body->setObjectName(u"sectionText"_s);
    m_body->setText(text);
    m_body->setMaxLines(kCollapsedLines);
    m_body->setColor(grey.shade(900));
    column->addWidget(m_body);

    m_toggle = new QPushButton(this);
    m_toggle->setObjectName(u"sectionToggle"_s);
    m_toggle->setCursor(Qt::PointingHandCursor);
    m_toggle->setFlat(true);
    m_toggle->setLayoutDirection(Qt::RightToLeft); // the arrow after the words
    m_toggle->setStyleSheet(u"QPushButton { border: none; border-radius: 6px; padding: 6px 10px; color: %1; }"
                            "QPushButton:hover, QPushButton:focus { background: %2; }"_s.arg(
                                blue.shade(700).name(), blue.shade(50).name()));
    connect(m_toggle, &QPushButton::clicked, this, [this] { setExpanded(!m_expanded); });
    column->addWidget(m_toggle, 0, Qt::AlignHCenter);

    applyStyles();
    updateToggle();
    connect(
        platform::ScreenMetrics::instance(), &platform::ScreenMetrics::changed, this, &CollapsibleSection::applyStyles);
}

// Does nothing when the state is unchanged. A limit of 0 lifts the cut and shows the whole text;
// the text itself is not set again.
void CollapsibleSection::setExpanded(bool expanded)
{
    if (expanded == m_expanded)
        return;
    m_expanded = expanded;
    m_body->setMaxLines(expanded ? 0 : kCollapsedLines);
    updateToggle();
}

// Relies on the toggle's font being set already: with a font height of 17 the arrow is drawn and
// shown at 17 by 17. A call made before a font change would leave the old size.
void CollapsibleSection::updateToggle()
{
    m_toggle->setText(m_expanded ? u"Show Less"_s : u"Read More"_s);
    const int size = m_toggle->fontMetrics().height();
    m_toggle->setIcon(platform::MaterialIcons::icon(
        m_expanded ? platform::MaterialIcons::expandLess : platform::MaterialIcons::expandMore, size, blue.shade(700)));
    m_toggle->setIconSize(QSize(size, size));
}

// The heading's icon is one and a half times the scaled heading size, so a size of 10 gives an
// icon font of 15. The weight of 900 goes on a copy of the style, and the body gets only a font
// here because its colour is set once in the constructor.
void CollapsibleSection::applyStyles()
{
    const platform::TextStyle heading = CustomTextWidget::bodyTextBold(blue.shade(800), 7);
    platform::TextStyle headingStyle = heading;
    headingStyle.weight = 900;
    headingStyle.applyTo(m_headingLabel);
    m_icon->setFont(platform::MaterialIcons::font(heading.scaledSize() * 1.5));
    QPalette iconPalette = m_icon->palette();
    iconPalette.setColor(QPalette::WindowText, blue.shade(700));
    m_icon->setPalette(iconPalette);
    m_body->setFont(m_bold ? CustomTextWidget::bodyTextBold(grey.shade(900), 9).font()
                           : CustomTextWidget::bodyTextNormal(grey.shade(900), 9).font());
    CustomTextWidget::bodyTextBold(blue.shade(700), 8).applyTo(m_toggle);
    updateToggle();
}

// Paints just the card; the labels, the text and the buttons are child widgets that draw
// themselves on top.
void CollapsibleSection::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintWhiteCard(p, QRectF(rect()), kRadius);
}
