/*
 * Shows vouchers as a table with one natural size that shrinks as a whole when the widget is
 * narrower. The row data sets the column widths, and the natural size, the scale, the painting and
 * the button places are all worked out from those widths at each use. Texts are painted, while the
 * eye buttons are child widgets, so placeButtons has to apply by hand the same scale that
 * paintEvent gives its painter. A change of rows or width must therefore reach the buttons as well
 * as the painting.
 */
#include "presentation/screens/dashboard/pages/fees/fee_table.h"

#include <QEvent>
#include <QPainter>
#include <QToolButton>

#include "app/constants/app_colors.h"
#include "platform/widgets/material_icons.h"
#include "presentation/widgets/custom_text_widget.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kMargin = 24; // before the first column and after the last
constexpr int kSpacing = 30; // between columns
constexpr int kHeadingHeight = 56;
constexpr int kRowHeight = 48;
constexpr int kIconSize = 22;
constexpr int kButtonSize = 40;
const QColor kHeadingRow(0xFA, 0xFA, 0xFA); // grey shade 50
const QColor kDivider(0xE0, 0xE0, 0xE0);

// The same font measures the columns and paints them; if the two differed, drawText would cut
// texts off at the column's edge.
QFont headingFont()
{
    return CustomTextWidget::headingTextBold(AppColors::withOpacity(Qt::black, 0.54), 12).font();
}

QFont cellFont()
{
    return CustomTextWidget::bodyTextNormal(Qt::black, 13).font();
}

}

FeeTable::FeeTable(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(u"feeTable"_s);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void FeeTable::setFees(const QList<Fee>& fees)
{
    // Equal fees keep their buttons, so a repeated call does not take the focus or hover from one
    // of them.
    if (fees == m_fees && m_buttons.size() == fees.size())
        return;
    m_fees = fees;
    qDeleteAll(m_buttons);
    m_buttons.clear();
    for (const Fee& fee : fees) {
        auto* button = new QToolButton(this);
        button->setObjectName(u"feeViewButton"_s);
        button->setText(QString(QChar(platform::MaterialIcons::visibility)));
        button->setAccessibleName(u"View voucher %1"_s.arg(fee.challanNo().value_or(QString())));
        button->setToolTip(u"View voucher"_s);
        button->setCursor(Qt::PointingHandCursor);
        button->setAutoRaise(true);
        button->setStyleSheet(u"QToolButton { color: %1; border: none; border-radius: 4px; background: transparent; }"
                              "QToolButton:hover, QToolButton:focus { background: rgba(0, 0, 0, 20); }"_s.arg(
                                  AppColors::primaryColor.name()));
        // The lambda holds its own copy of the address and reads nothing from m_fees when clicked.
        // A voucher without an address still gets a button, which emits the empty text.
        const QString address = fee.voucherUrl().value_or(QString());
        connect(button, &QToolButton::clicked, this, [this, address] { Q_EMIT viewRequested(address); });
        // A child added to a parent that is already on screen stays hidden until it is shown
        // explicitly.
        button->show();
        m_buttons << button;
    }
    updateGeometry();
    // Called directly because a new list may leave the widget's size as it was, and then no
    // resizeEvent would place the new buttons.
    placeButtons();
    update();
}

// `row` must be a valid index. The four texts stand in the order of `columns`, which columnWidths
// and paintEvent rely on; a missing value gives an empty text, and a missing amount leaves just
// the "Rs. " prefix.
QStringList FeeTable::rowTexts(int row) const
{
    const Fee& fee = m_fees.at(row);
    return { fee.challanNo().value_or(QString()), fee.dueDate().value_or(QString()),
        fee.installent().value_or(QString()), u"Rs. "_s + fee.amount().value_or(QString()) };
}

// Unscaled widths: each text column is as wide as its heading or its widest cell, and the last is
// at least as wide as the button. Nothing is cached, so each call measures all rows again.
QList<int> FeeTable::columnWidths() const
{
    const QFontMetrics heading(headingFont());
    const QFontMetrics cell(cellFont());
    QList<int> widths;
    for (int c = 0; c < columns.size(); ++c) {
        int w = heading.horizontalAdvance(columns.at(c));
        if (c < columns.size() - 1)
            for (int r = 0; r < m_fees.size(); ++r)
                w = qMax(w, cell.horizontalAdvance(rowTexts(r).at(c)));
        else
            w = qMax(w, kButtonSize);
        widths << w;
    }
    return widths;
}

QSize FeeTable::naturalSize() const
{
    int width = 2 * kMargin + kSpacing * int(columns.size() - 1);
    for (int w : columnWidths())
        width += w;
    // Three rows give 56 + 3 * 48 = 200.
    return QSize(width, kHeadingHeight + kRowHeight * int(m_fees.size()));
}

double FeeTable::scale() const
{
    const int natural = naturalSize().width();
    // A natural width of 600 in a widget 450 wide gives 0.75. Extra room never enlarges the table,
    // and a width of 0 counts as unscaled.
    return width() > 0 && width() < natural ? double(width()) / natural : 1.0;
}

int FeeTable::heightForWidth(int width) const
{
    const QSize natural = naturalSize();
    // Works from the width offered by the layout, not the current one: 450 for a natural 600 by
    // 200 gives 150. Rounding up keeps the last row from losing a pixel.
    const double s = width < natural.width() ? double(width) / natural.width() : 1.0;
    return qCeil(natural.height() * s);
}

QSize FeeTable::sizeHint() const
{
    return naturalSize();
}

// Without a zero minimum a layout would hold the table at its natural width and the scaling would
// never come in.
QSize FeeTable::minimumSizeHint() const
{
    return QSize(0, 0);
}

void FeeTable::placeButtons()
{
    const double s = scale();
    const QList<int> widths = columnWidths();
    int x = kMargin;
    for (int c = 0; c < widths.size() - 1; ++c)
        x += widths.at(c) + kSpacing;
    const int lastWidth = widths.last();
    // The icon shrinks with the table, but not below 8.
    QFont icon = platform::MaterialIcons::font(qMax(8.0, kIconSize * s));
    for (int r = 0; r < m_buttons.size(); ++r) {
        // The button is centred in its cell in unscaled coordinates; in the first row its top is
        // 56 + (48 - 40) / 2 = 60.
        const QRectF natural(x + (lastWidth - kButtonSize) / 2.0,
            kHeadingHeight + r * kRowHeight + (kRowHeight - kButtonSize) / 2.0, kButtonSize, kButtonSize);
        const QRectF scaled(natural.topLeft() * s, natural.size() * s);
        m_buttons.at(r)->setFont(icon);
        // Rounds outwards to whole pixels, so the button is never smaller than its scaled cell
        // area.
        m_buttons.at(r)->setGeometry(scaled.toAlignedRect());
    }
}

void FeeTable::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const double s = scale();
    // From here on everything is drawn in natural coordinates.
    p.scale(s, s);
    const QSize natural = naturalSize();
    const QList<int> widths = columnWidths();
    p.fillRect(QRect(0, 0, natural.width(), kHeadingHeight), kHeadingRow);
    p.setFont(headingFont());
    p.setPen(AppColors::withOpacity(Qt::black, 0.54));
    int x = kMargin;
    for (int c = 0; c < columns.size(); ++c) {
        p.drawText(QRect(x, 0, widths.at(c), kHeadingHeight), Qt::AlignVCenter | Qt::AlignLeft, columns.at(c));
        x += widths.at(c) + kSpacing;
    }
    p.setFont(cellFont());
    for (int r = 0; r < m_fees.size(); ++r) {
        const int top = kHeadingHeight + r * kRowHeight;
        p.fillRect(QRect(0, top, natural.width(), 1), kDivider);
        p.setPen(Qt::black);
        const QStringList texts = rowTexts(r);
        x = kMargin;
        // Stops before the VIEW column, whose cells are the button widgets.
        for (int c = 0; c < texts.size(); ++c) {
            p.drawText(QRect(x, top, widths.at(c), kRowHeight), Qt::AlignVCenter | Qt::AlignLeft, texts.at(c));
            x += widths.at(c) + kSpacing;
        }
    }
}

void FeeTable::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeButtons();
}

void FeeTable::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        updateGeometry();
        placeButtons();
    }
    QWidget::changeEvent(event);
}
