/*
 * Builds a one-day calendar with cancel and confirm buttons and runs it as a modal route that a
 * coroutine awaits. The static entry point hands the overlay a factory for the dialog. Both
 * buttons and the calendar's own activation then end in one private method, which dismisses the
 * overlay with a QVariant. That variant comes back out of the awaited task and is turned into an
 * optional date, with an empty variant standing for no choice. The text scale is settled before
 * any child is built, because the calendar, the arrows and the buttons take their pixel sizes from
 * it.
 */
#include "platform/widgets/date_picker_dialog.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/ui/dialog_route.h"
#include "platform/widgets/calendar.h"
#include "platform/widgets/material_icons.h"

namespace platform {

namespace {

constexpr int kDefaultWidth = 360;

// Rounds to whole pixels and never goes below 1, since a font's pixel size has to be positive: 15
// at a scale of 1.5 gives 23, and 15 at 0.01 gives 1.
int scaled(int pixels, double scale)
{
    return qMax(1, qRound(pixels * scale));
}

// The parent owns the button. Hover and keyboard focus share one tint, the text colour at alpha 28
// of 255 (about 11%). It is written as #AARRGGBB because the plain colour name would lose the
// alpha.
QPushButton* makeButton(
    const QString& label, const QString& name, const QColor& color, double textScale, QWidget* parent)
{
    auto* button = new QPushButton(label, parent);
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    button->setFlat(true);
    QFont font = button->font();
    font.setPixelSize(scaled(15, textScale));
    font.setWeight(QFont::DemiBold);
    button->setFont(font);
    button->setStyleSheet(
        QStringLiteral("QPushButton { border: none; border-radius: 6px; padding: 8px 16px; color: %1;"
                       " background: transparent; }"
                       "QPushButton:hover, QPushButton:focus { background: %2; }")
            .arg(color.name(), QColor(color.red(), color.green(), color.blue(), 28).name(QColor::HexArgb)));
    return button;
}

}

// A text scale of 0 or below counts as 1.0, so the sizes worked out below start from a usable
// factor.
DatePickerDialog::DatePickerDialog(const DatePickerOptions& options, QWidget* parent)
    : QWidget(parent)
    , m_textScale(options.textScale > 0 ? options.textScale : 1.0)
{
    setObjectName(options.name);
    // The corners outside the rounded rectangle that paintEvent() fills have to let the overlay
    // show through.
    setAttribute(Qt::WA_TranslucentBackground);
    // The limits shape the size the dialog asks for, not the least it accepts: the overlay may
    // give a small window's dialog less.
    m_leastSize = options.minimumSize.isValid() ? options.minimumSize : QSize(kDefaultWidth, 0);
    // With only a minimum given, the dialog may grow without limit. With neither size given, both
    // widths are 360, so the hint is exactly 360 wide and the content decides the height.
    m_mostSize = options.maximumSize.isValid() ? options.maximumSize
        : options.minimumSize.isValid()        ? QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)
                                               : QSize(kDefaultWidth, QWIDGETSIZE_MAX);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 16, 12, 8);
    layout->setSpacing(8);

    // The typed pointer is kept beside the member because setColours() is called on Calendar,
    // while the member is a plain QCalendarWidget.
    auto* calendar = new Calendar(this);
    m_calendar = calendar;
    m_calendar->setObjectName(QStringLiteral("datePickerCalendar"));
    m_calendar->setGridVisible(false);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    m_calendar->setMinimumHeight(280);
    QFont font = m_calendar->font();
    font.setPixelSize(scaled(14, m_textScale));
    m_calendar->setFont(font);
    // Weekends look like any other day; the only greyed days are those out of range. The grid is
    // white in both themes, as the dialog is.
    calendar->setColours({ .selection = options.accentColor },
        QStringLiteral("QWidget#qt_calendar_navigationbar { background: %1; border-top-left-radius: 8px;"
                       " border-top-right-radius: 8px; }"
                       "QWidget#qt_calendar_navigationbar QToolButton { color: white; background: transparent;"
                       " border: none; padding: 6px; font-size: %2px; font-weight: 600; }"
                       "QWidget#qt_calendar_navigationbar QToolButton:hover { background: rgba(255,255,255,40);"
                       " border-radius: 4px; }"
                       "QWidget#qt_calendar_navigationbar QToolButton::menu-indicator { image: none; }")
            .arg(options.accentColor.name())
            .arg(scaled(15, m_textScale)));

    // The month arrows in white on the accent bar (greyed where the range ends).
    const std::pair<const char*, char16_t> arrows[] { { "qt_calendar_prevmonth", MaterialIcons::chevronLeft },
        { "qt_calendar_nextmonth", MaterialIcons::chevronRight } };
    for (const auto& [name, icon] : arrows) {
        // These are the object names QCalendarWidget gives its own buttons, as is the navigation
        // bar's name in the style sheet above. A button that is not found is skipped and keeps its
        // usual icon.
        if (auto* arrow = m_calendar->findChild<QToolButton*>(QString::fromLatin1(name))) {
            const int size = scaled(24, m_textScale);
            arrow->setIcon(MaterialIcons::icon(icon, size, Qt::white));
            arrow->setIconSize(QSize(size, size));
        }
    }

    // The range goes in before the selected day, because a day is moved into the limits in force
    // at that moment. With a range of 10 to 20 May, an initial 25 May opens on 20 May. An invalid
    // date is not passed on, which leaves the calendar's own limit on that side.
    if (options.firstDate.isValid())
        m_calendar->setMinimumDate(options.firstDate);
    if (options.lastDate.isValid())
        m_calendar->setMaximumDate(options.lastDate);
    // setSelectedDate() moves a day out of range to the nearest end of it.
    m_calendar->setSelectedDate(
        options.initialDate.value_or(options.firstDate.isValid() ? options.firstDate : QDate::currentDate()));
    // The stretch of 1 gives spare height to the calendar; the button row keeps its own height.
    layout->addWidget(m_calendar, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    buttons->addStretch(1);
    m_cancel
        = makeButton(options.cancelText, QStringLiteral("datePickerCancel"), options.accentColor, m_textScale, this);
    m_confirm
        = makeButton(options.confirmText, QStringLiteral("datePickerConfirm"), options.accentColor, m_textScale, this);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_confirm);
    layout->addLayout(buttons);

    connect(m_cancel, &QPushButton::clicked, this, [this] { close(std::nullopt); });
    // The selection is read when the button is clicked, not when the connection is made, so it is
    // the day chosen last.
    connect(m_confirm, &QPushButton::clicked, this, [this] { close(m_calendar->selectedDate()); });
    connect(m_calendar, &QCalendarWidget::activated, this, [this](QDate date) { close(date); });
}

// The maximum is applied last and so wins if the limits contradict each other. With the default
// limits, content asking for 420 by 380 ends up as 360 by 380.
QSize DatePickerDialog::sizeHint() const
{
    // The overlay sizes the dialog from its hint: keep that within the dialog's own limits.
    return QWidget::sizeHint().expandedTo(m_leastSize).boundedTo(m_mostSize);
}

// Does nothing when the dialog does not stand in an overlay. No date becomes an empty QVariant,
// which show() reads as cancelled. The name hides QWidget::close() inside this class, so a call
// without an argument does not compile here.
void DatePickerDialog::close(const std::optional<QDate>& date)
{
    DialogOverlay* overlay = DialogOverlay::of(this);
    if (!overlay)
        return;
    overlay->dismiss(date ? QVariant(*date) : QVariant());
}

void DatePickerDialog::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The arrow keys move the selected day from the first moment on.
    m_calendar->setFocus(Qt::OtherFocusReason);
}

// With the translucent background set, this white shape is the dialog's whole backdrop; the
// children paint on top of it.
void DatePickerDialog::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(rect()), kRadius, kRadius);
}

// The options come by value because a coroutine outlives the caller's expression: a reference
// could dangle once it suspends. The factory holds its own copy for the same reason. `context` is
// used only before the co_await.
QCoro::Task<std::optional<QDate>> DatePickerDialog::show(const QWidget* context, DatePickerOptions options)
{
    DialogOptions route;
    route.name = options.name;
    route.transition = DialogTransition::Scale;
    // Built outside the co_await: GCC 12 mishandles temporaries inside co_await expressions.
    std::function<QWidget*()> build = [options] { return new DatePickerDialog(options); };
    QCoro::Task<QVariant> shown = showDialog(context, std::move(build), route);
    const QVariant result = co_await std::move(shown);
    // Cancelling leaves an empty variant, whose type is not QDate. An invalid date is turned down
    // as well, so a day that is returned is a valid one.
    if (result.typeId() != QMetaType::QDate || !result.toDate().isValid())
        co_return std::nullopt;
    co_return result.toDate();
}

}
