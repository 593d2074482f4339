/*
 * Turns a submitted request into label and value rows and shows them in a white card with a
 * scrolling body and a Close button. rowsFor and commentFor decide what appears without touching a
 * widget, and buildRows then makes the widgets from their answers. The card works out its own
 * height for a given width, so that whatever holds it can fit it to the window. Both the card and
 * the enlarged picture close through the overlay found from the widget itself.
 */
#include "presentation/screens/dashboard/pages/requests/widgets/request_details_dialog.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/constants/app_colors.h"
#include "platform/ui/dialog_route.h"
#include "platform/ui/screen_util.h"
#include "platform/widgets/network_image.h"
#include "presentation/widgets/custom_text_widget.h"

using namespace Qt::StringLiterals;

namespace {

// Plain pixels: the picture is a fixed square of this side and does not follow the screen scale.
constexpr int kPicture = 100;
constexpr int kWidth = 560;
constexpr int kInset = 24;

// The text is shown as it stands: with PlainText a value such as "<b>x</b>" keeps its tags instead
// of turning bold. The label has no parent until a layout takes it.
QLabel* plainLabel(const QString& text, std::function<platform::TextStyle()> style)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    platform::applyScaledStyle(label, std::move(style));
    return label;
}

platform::TextStyle labelStyle()
{
    return CustomTextWidget::bodyTextBold(Qt::black, 10);
}

platform::TextStyle valueStyle()
{
    return CustomTextWidget::bodyTextNormal(QColor(0x33, 0x33, 0x33), 10);
}

// The picture of the borderless dialog: as large as the window leaves room for, the picture
// keeping its proportions inside.
class WholePicture final : public platform::NetworkImage {
public:
    // Without a parent there is no room to measure, so a fixed size stands in.
    QSize sizeHint() const override { return parentWidget() ? parentWidget()->size() : QSize(800, 600); }
};

// A missing value and an empty one count the same, so neither leaves a blank row.
bool present(const std::optional<QString>& value)
{
    return value && !value->isEmpty();
}

}

// Picks the rows by form id, between a first row and three last ones that do not depend on it.
// Form "3" without a leave type gives Request ID, Start Date, End Date, Number of Days, Reason,
// Date and Status, provided those have values.
QList<RequestDetailsDialog::Row> RequestDetailsDialog::rowsFor(const SubmittedShowData& request)
{
    QList<Row> rows;
    // Skips a key without a value, so the cases below can name every field of a form without
    // checking it first.
    auto add = [&rows, &request](const QString& label, const QString& key) {
        const std::optional<QString> value = request.value(key);
        if (present(value))
            rows.append({ label, *value });
    };
    // A missing form id becomes an empty string, which matches no case and leaves just the rows
    // common to all forms.
    const QString formId = request.formId().value_or(QString());
    add(u"Request ID"_s, u"auto_id"_s);
    if (formId == u"1" || formId == u"2")
        add(u"Transfer to Section"_s, u"transfer_to_section"_s);
    if (formId == u"1")
        add(u"Transfer to Campus"_s, u"transfer_to_campus"_s);
    if (formId == u"3") {
        add(u"Start Date"_s, u"start_date"_s);
        add(u"End Date"_s, u"end_date"_s);
        add(u"Leave Type"_s, u"leave_type"_s);
        add(u"Number of Days"_s, u"number_of_days"_s);
    }
    // buildRows puts a colon after every label, so the one in pictureLabel is cut off here: "New
    // Picture:" becomes "New Picture" and is shown with a single colon.
    if (formId == u"7" && present(request.currentPicture()))
        rows.append({ pictureLabel.chopped(1), *request.currentPicture(), true });
    if (formId == u"6" || formId == u"8") {
        add(u"Department"_s, u"department"_s);
        add(u"Inquiry Type"_s, u"inquiry_type"_s);
    }
    add(u"Reason"_s, u"student_reason"_s);
    add(u"Date"_s, u"date"_s);
    add(u"Status"_s, u"status"_s);
    return rows;
}

std::optional<QString> RequestDetailsDialog::commentFor(const SubmittedShowData& request)
{
    const QString status = request.status().value_or(QString());
    // Only these two spellings count as undecided. A request without a status passes this test, so
    // its comment is shown if it has one.
    if (status == u"Pending" || status == u"pending")
        return std::nullopt;
    const std::optional<QString> comment = request.statusComment();
    return present(comment) ? comment : std::nullopt;
}

RequestDetailsDialog::RequestDetailsDialog(const SubmittedShowData& request, QWidget* parent)
    : QFrame(parent)
{
    setObjectName(u"requestDetailsDialog"_s);
    // The id selector keeps the white background and round corners on the card; without it the
    // children would take them too.
    setStyleSheet(u"#requestDetailsDialog { background: white; border-radius: 24px; }"_s);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kInset, kInset, kInset, 12);
    column->setSpacing(16);
    // A request without a name has no title, rather than a word that means nothing to the student.
    if (present(request.formName())) {
        QLabel* title = plainLabel(
            *request.formName(), [] { return CustomTextWidget::headingTextBold(AppColors::primaryColor, 13); });
        title->setObjectName(u"requestDetailsTitle"_s);
        column->addWidget(title);
    }
    m_scroll = new QScrollArea;
    m_scroll->setObjectName(u"requestDetailsScroll"_s);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The body follows the viewport's width, so long values wrap. With the horizontal bar switched
    // off, text wider than the viewport could not be reached.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidget(buildRows(request));
    // Must come after setWidget, which turns the body's background filling on. Left on, it would
    // paint over the card's white.
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->widget()->setAutoFillBackground(false);
    // The stretch gives the rows all spare height and keeps Close at the bottom.
    column->addWidget(m_scroll, 1);

    auto* close = new QPushButton(u"Close"_s);
    close->setObjectName(u"requestDetailsClose"_s);
    close->setCursor(Qt::PointingHandCursor);
    close->setFlat(true);
    close->setStyleSheet(u"QPushButton { border: none; padding: 8px 16px; color: #204184; }"
                         " QPushButton:focus { background: #E8ECF6; border-radius: 8px; }"_s);
    platform::applyScaledStyle(close, [] { return CustomTextWidget::bodyTextMedium(AppColors::primaryColor, 11); });
    connect(close, &QPushButton::clicked, this, &RequestDetailsDialog::closeDialog);
    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    actions->addWidget(close);
    column->addLayout(actions);
}

// Returns the body without a parent; the scroll area owns it from setWidget on.
QWidget* RequestDetailsDialog::buildRows(const SubmittedShowData& request)
{
    auto* body = new QWidget;
    body->setObjectName(u"requestDetailsRows"_s);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    for (const Row& row : rowsFor(request)) {
        auto* line = new QHBoxLayout;
        line->setSpacing(8);
        QLabel* label = plainLabel(row.label + u':', labelStyle);
        label->setObjectName(u"detailLabel"_s);
        // The label stays on one line, and the value beside it wraps in the width that is left.
        label->setWordWrap(false);
        line->addWidget(label, 0, Qt::AlignTop);
        if (row.picture) {
            auto* picture = new platform::NetworkImage;
            picture->setObjectName(u"newPicture"_s);
            picture->setFixedSize(kPicture, kPicture);
            picture->setFit(platform::NetworkImage::Fit::Cover);
            picture->setCursor(Qt::PointingHandCursor);
            picture->setUrl(QUrl(row.value));
            // The address is copied into the lambda because the row belongs to a temporary list
            // that is gone by the time of a tap.
            connect(
                picture, &platform::NetworkImage::clicked, this, [this, url = row.value] { showPicture(this, url); });
            line->addWidget(picture, 0, Qt::AlignLeft);
            line->addStretch(1);
        } else {
            QLabel* value = plainLabel(row.value, valueStyle);
            value->setObjectName(u"detailValue"_s);
            value->setTextInteractionFlags(Qt::TextSelectableByMouse);
            line->addWidget(value, 1);
        }
        column->addLayout(line);
    }
    if (const std::optional<QString> comment = commentFor(request)) {
        column->addSpacing(6);
        QLabel* heading = plainLabel(commentHeading, labelStyle);
        heading->setObjectName(u"commentHeading"_s);
        column->addWidget(heading);
        QLabel* text = plainLabel(*comment, valueStyle);
        text->setObjectName(u"commentText"_s);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        text->setStyleSheet(u"QLabel { border: 1px solid #424242; border-radius: 8px; padding: 10px; }"_s);
        column->addWidget(text);
    }
    // Takes up the height left over when the viewport is taller than the rows, which would
    // otherwise be spread apart.
    column->addStretch(1);
    return body;
}

QSize RequestDetailsDialog::sizeHint() const
{
    // The overlay narrows it to the window's room, and its height follows (heightForWidth).
    return { kWidth, heightForWidth(kWidth) };
}

int RequestDetailsDialog::heightForWidth(int width) const
{
    // As high as the rows need at that width (scrolling only what the window cannot hold). The
    // scroll area would ask for its rows' height at their own preferred width, where wrapped
    // values take more lines than they do here.
    auto* column = static_cast<QVBoxLayout*>(layout());
    const QMargins margins = column->contentsMargins();
    // At a width of 560 the rows get 560 - 24 - 24 = 512. The height starts at 24 + 12 = 36, and
    // with a title there are three items and so two gaps of 16, giving 68 before the items
    // themselves are added.
    const int inner = width - margins.left() - margins.right();
    int height = margins.top() + margins.bottom();
    for (int i = 0; i < column->count(); ++i) {
        QLayoutItem* item = column->itemAt(i);
        if (i > 0)
            height += column->spacing();
        // Measures the body inside the scroll area at the inner width; the title and the button
        // row are asked directly.
        if (item->widget() == m_scroll) {
            QWidget* rows = m_scroll->widget();
            height += rows->hasHeightForWidth() ? rows->heightForWidth(inner) : rows->sizeHint().height();
        } else {
            height += item->hasHeightForWidth() ? item->heightForWidth(inner) : item->sizeHint().height();
        }
    }
    return height;
}

// Labels can take font and style from a new parent, so a size measured before the move may no
// longer hold. This makes the surrounding layout ask again.
void RequestDetailsDialog::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::ParentChange)
        updateGeometry();
}

void RequestDetailsDialog::closeDialog()
{
    // Outside an overlay there is nothing to dismiss, and the call does nothing.
    if (auto* overlay = platform::DialogOverlay::of(this))
        overlay->dismiss();
}

// The address is taken by value so that the coroutine keeps its own copy while it is suspended,
// whatever happens to the caller's string.
QCoro::Task<> RequestDetailsDialog::showPicture(const QWidget* context, QString url)
{
    platform::DialogOptions options;
    options.name = u"requestPictureDialog"_s;
    options.margin = 10;
    options.maxWidth = QWIDGETSIZE_MAX; // sized by the window, no card
    const std::function<QWidget*()> build = [url] {
        auto* picture = new WholePicture;
        picture->setObjectName(u"wholePicture"_s);
        picture->setFit(platform::NetworkImage::Fit::Contain);
        picture->setCursor(Qt::PointingHandCursor);
        picture->setUrl(QUrl(url));
        // The picture is also the context of the connection, which therefore ends when the picture
        // is deleted.
        QObject::connect(picture, &platform::NetworkImage::clicked, picture, [picture] {
            if (auto* overlay = platform::DialogOverlay::of(picture))
                overlay->dismiss();
        });
        return picture;
    };
    co_await platform::showDialog(context, build, options);
}
