/*
 * Paints a button-like date box and runs the calendar for it as a coroutine. A click enters
 * openCalendar(), which suspends until the dialog closes and then hands the confirmed day to the
 * callback. The box doesn't take over that day itself: `m_date` changes only through setDate(), so
 * the owner has to pass the day back for it to be shown.
 */
#include "presentation/screens/dashboard/pages/requests/widgets/date_picker_box.h"

#include <QPainter>
#include <QPointer>

#include "app/constants/app_colors.h"
#include "platform/ui/material_colors.h"
#include "platform/ui/screen_util.h"
#include "platform/widgets/date_picker_dialog.h"
#include "presentation/widgets/custom_text_widget.h"

using namespace Qt::StringLiterals;

namespace {
constexpr double kRadius = 8;

platform::TextStyle boxTextStyle(bool placeholder)
{
    return CustomTextWidget::bodyTextNormal(placeholder ? AppColors::grayColor : AppColors::blackPearl, 10);
}
}

DatePickerBox::DatePickerBox(const QString& placeholder, const std::optional<QDateTime>& current,
    std::function<void(const QDateTime&)> onPicked, QWidget* parent)
    : QAbstractButton(parent)
    , m_placeholder(placeholder)
    , m_date(current)
    , m_onPicked(std::move(onPicked))
{
    setObjectName(u"datePickerBox"_s);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setText(shownText()); // what screen readers say
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The returned task is dropped here; a QCoro task starts at once and runs on without its
    // handle.
    connect(this, &QAbstractButton::clicked, this, [this] { openCalendar(); });
    // The height and padding come from the screen scale, so a change of it needs a new layout as
    // well as a repaint.
    connect(platform::ScreenMetrics::instance(), &platform::ScreenMetrics::changed, this, [this] {
        updateGeometry();
        update();
    });
}

void DatePickerBox::setDate(const std::optional<QDateTime>& date)
{
    if (date == m_date)
        return;
    m_date = date;
    // Keeps the button text, which paintEvent() doesn't read, in step with the painted text.
    setText(shownText());
    update();
}

QString DatePickerBox::shownText() const
{
    // The day is taken in local time: 23:00 UTC on 2025-03-06 reads "2025-03-07" in a zone two
    // hours ahead.
    return m_date ? m_date->toLocalTime().date().toString(u"yyyy-MM-dd"_s) : m_placeholder;
}

QSize DatePickerBox::sizeHint() const
{
    // The width is measured from the placeholder, whatever date is set, so picking a day doesn't
    // resize the box.
    const QFontMetrics fm(boxTextStyle(false).font());
    const int padding = qRound(platform::ScreenUtil::w(8));
    return { fm.horizontalAdvance(m_placeholder) + 2 * padding,
        fm.height() + qMax(16, qRound(platform::ScreenUtil::h(20))) };
}

QSize DatePickerBox::minimumSizeHint() const
{
    const QSize hint = sizeHint();
    // Lets a layout squeeze the box to 80 pixels; paintEvent() then elides the text.
    return { qMin(hint.width(), 80), hint.height() };
}

QCoro::Task<> DatePickerBox::openCalendar()
{
    // A second press while the calendar is open ends here, so one box has at most one dialog.
    if (m_open)
        co_return;
    m_open = true;
    // The box may be destroyed while the coroutine is suspended, so no member may be touched after
    // the await until this pointer has been checked.
    QPointer<DatePickerBox> self(this);
    platform::DatePickerOptions options;
    // Both boxes offer the same days: today and the next 120, counted in calendar days.
    options.firstDate = QDate::currentDate();
    options.lastDate = options.firstDate.addDays(kDaysAhead);
    if (m_date)
        options.initialDate = m_date->toLocalTime().date();
    options.accentColor = AppColors::primaryColor;
    QCoro::Task<std::optional<QDate>> shown = platform::DatePickerDialog::show(this, options);
    const std::optional<QDate> picked = co_await std::move(shown);
    if (!self)
        co_return;
    m_open = false;
    // An empty result means that no day was confirmed, and the callback isn't called. `m_open` is
    // already reset, so the callback may open the calendar again.
    if (picked && m_onPicked)
        m_onPicked(QDateTime(*picked, QTime(0, 0)));
}

void DatePickerBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(hasFocus() ? AppColors::primaryColor : platform::MaterialColors::grey.color(), hasFocus() ? 2 : 1);
    p.setPen(pen);
    p.setBrush(Qt::white);
    // A stroke is centred on its path, so half its width is taken off each side to keep the 2
    // pixel focus outline from being clipped.
    const double inset = pen.widthF() / 2;
    p.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), kRadius, kRadius);
    const platform::TextStyle style = boxTextStyle(!m_date);
    p.setFont(style.font());
    p.setPen(style.color);
    const int padding = qRound(platform::ScreenUtil::w(8));
    const QRect textRect = rect().adjusted(padding, 0, -padding, 0);
    p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
        p.fontMetrics().elidedText(shownText(), Qt::ElideRight, textRect.width()));
}
