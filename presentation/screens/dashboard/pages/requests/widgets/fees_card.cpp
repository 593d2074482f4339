/*
 * Draws one table row straight from the model's roles and reacts to a press of its painted button.
 * paint() and editorEvent() both get the button's place from viewButtonRect(), which in turn
 * relies on cell(), so the visible button and the clickable area can't drift apart. A left release
 * inside it fetches the request from the model and opens the details dialog as a coroutine.
 */
#include "presentation/screens/dashboard/pages/requests/widgets/fees_card.h"

#include <QAbstractItemView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "app/constants/app_colors.h"
#include "core/models/forms/submitted_show_data.h"
#include "platform/ui/dialog_route.h"
#include "platform/ui/material_colors.h"
#include "presentation/screens/dashboard/pages/requests/widgets/request_details_dialog.h"
#include "presentation/screens/dashboard/pages/requests/widgets/submitted_requests_model.h"
#include "presentation/widgets/custom_text_field_helper.h"
#include "presentation/widgets/custom_text_widget.h"

using namespace Qt::StringLiterals;

namespace {
constexpr int kColumns = 4;
constexpr int kButtonWidth = 64;
constexpr int kButtonHeight = 30;
constexpr int kCellPadding = 6;

QRect cell(const QRect& row, int column)
{
    // Integer division can leave up to three pixels over, and the last column takes them. A row
    // 402 wide starting at 0 gives columns of 100, 100 and 100, and a last one from 300 to 401,
    // which is 102 wide. QRect's right edge is inclusive, hence the -1.
    const int width = row.width() / kColumns;
    const int left = row.left() + column * width;
    const int right = column == kColumns - 1 ? row.right() : left + width - 1;
    return QRect(QPoint(left, row.top()), QPoint(right, row.bottom()));
}
}

const QColor FeesCard::borderColor = QColor(0xCF, 0xD4, 0xE0);

FeesCard::FeesCard(QAbstractItemView* view)
    : QStyledItemDelegate(view)
    , m_view(view)
{ }

QString FeesCard::dateText(const SubmittedShowData& request)
{
    // A date that can't be parsed gives an empty string rather than an error.
    const std::optional<QDateTime> date = CustomTextFieldHelper::tryParseDate(request.date());
    return date ? CustomTextFieldHelper::formatDate(*date) : QString();
}

QColor FeesCard::statusColor(const QString& status)
{
    // The comparison is exact and case-sensitive, so "approved" falls through to black.
    if (status == u"Approved")
        return platform::MaterialColors::green;
    if (status == u"Rejected")
        return platform::MaterialColors::red;
    if (status == u"Pending")
        return platform::MaterialColors::blue;
    return Qt::black;
}

QRect FeesCard::viewButtonRect(const QRect& row)
{
    const QRect last = cell(row, kColumns - 1);
    // The button shrinks with its column: a row 400 wide leaves 88 inside the last cell and keeps
    // the full 64, while a row 240 wide leaves 48 and the button becomes 48.
    const int width = qMin(kButtonWidth, last.width() - 2 * kCellPadding);
    QRect button(0, 0, width, kButtonHeight);
    button.moveCenter(last.center());
    return button;
}

QSize FeesCard::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return { option.rect.width(), kRowHeight };
}

void FeesCard::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The view's painter is shared with the other rows, so pen, font and hints have to be put back
    // at the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);
    const QRect row = option.rect;
    painter->fillRect(row, (option.state & QStyle::State_Selected) ? QColor(0xEE, 0xF1, 0xFA) : QColor(Qt::white));

    // No top line is drawn; the bottom line of the row above serves as the border between two
    // rows.
    painter->setPen(QPen(borderColor, 1));
    painter->drawLine(row.bottomLeft(), row.bottomRight());
    painter->drawLine(row.topLeft(), row.bottomLeft());
    // Columns 1 to 3 get a line at their left edge. The last pass has no column to ask for, so it
    // draws the right edge of the row itself.
    for (int c = 1; c <= kColumns; ++c) {
        const int x = c == kColumns ? row.right() : cell(row, c).left();
        painter->drawLine(QPoint(x, row.top()), QPoint(x, row.bottom()));
    }

    const platform::TextStyle text = CustomTextWidget::bodyTextNormal(Qt::black, 9);
    painter->setFont(text.font());
    // Sets the pen on each call because the status has its own colour, and elides with the
    // painter's current font, which must therefore be set before the first call.
    const auto drawCell = [painter, &row](int column, const QString& value, const QColor& colour) {
        const QRect area = cell(row, column).adjusted(kCellPadding, 0, -kCellPadding, 0);
        painter->setPen(colour);
        const QString shown = painter->fontMetrics().elidedText(value, Qt::ElideRight, area.width());
        painter->drawText(area, Qt::AlignCenter, shown);
    };
    drawCell(0, index.data(SubmittedRequestsModel::TypeRole).toString(), Qt::black);
    drawCell(1, index.data(SubmittedRequestsModel::DateRole).toString(), Qt::black);
    drawCell(2, index.data(SubmittedRequestsModel::StatusRole).toString(),
        index.data(SubmittedRequestsModel::StatusColorRole).value<QColor>());

    const QRect button = viewButtonRect(row);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(button), 6, 6);
    painter->fillPath(shape, AppColors::primaryColor);
    // The ring appears only on a row that is both current and selected, to show where the keyboard
    // is.
    if ((option.state & QStyle::State_HasFocus) && (option.state & QStyle::State_Selected)) {
        painter->setPen(QPen(QColor(0x9E, 0xB3, 0xE0), 2));
        painter->drawPath(shape);
    }
    painter->setFont(CustomTextWidget::bodyTextMedium(Qt::white, 9).font());
    painter->setPen(Qt::white);
    painter->drawText(button, Qt::AlignCenter, viewText);
    painter->restore();
}

bool FeesCard::editorEvent(
    QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // With another kind of model the cast gives null, and the event goes on to the base class.
        auto* requests = qobject_cast<SubmittedRequestsModel*>(model);
        if (requests && mouse->button() == Qt::LeftButton
            && viewButtonRect(option.rect).contains(mouse->position().toPoint())) {
            // The task is dropped and the dialog runs on by itself. Returning true marks the
            // release as handled, so the base class doesn't see it.
            showDetailsPopup(m_view, requests->request(index.row()));
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

// `request` is taken by value because the coroutine outlives the call: its copy lives in the
// coroutine's frame until the dialog has closed, whatever happens to the model's rows meanwhile.
// `context` is only a pointer and isn't kept alive by this.
QCoro::Task<> FeesCard::showDetailsPopup(const QWidget* context, SubmittedShowData request)
{
    platform::DialogOptions options;
    options.name = u"requestDetailsDialog"_s;
    options.margin = 20;
    const std::function<QWidget*()> build = [request] { return new RequestDetailsDialog(request); };
    co_await platform::showDialog(context, build, options);
}
