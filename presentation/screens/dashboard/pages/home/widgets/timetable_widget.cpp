/*
 * Shows the day's classes on the home card under two tabs. refresh() runs on each dashboard
 * notification: it compares the record's class list with m_shownEntries, has rebuildRows() replace
 * the row widgets if the list differs, then re-marks each row as ongoing or not. Tab clicks go
 * through setTab(), which updates both buttons and the page and passes a real change to
 * handleTabSelection(); a tap on Weekly with no switch pending moves the dashboard to its
 * timetable tab and queues the return to Today. Rows and tab buttons paint themselves, sized from
 * font metrics.
 */
#include "presentation/screens/dashboard/pages/home/widgets/timetable_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QStackedLayout>
#include <QTextLayout>
#include <QTimer>

#include <cmath>

#include "app/constants/app_colors.h"
#include "app/providers/app_provider.h"
#include "app/providers/dashboard_provider.h"
#include "platform/ui/provider_registry.h"
#include "platform/ui/screen_util.h"
#include "presentation/widgets/custom_text_widget.h"

using namespace Qt::StringLiterals;

namespace {

const QColor kOngoing = QColor::fromRgba(0xFF4CAF50);
const QColor kText = QColor::fromRgba(0xFF212121);

platform::TextStyle titleStyle()
{
    return CustomTextWidget::bodyTextBold(kText, 12);
}
platform::TextStyle timeStyle()
{
    return CustomTextWidget::bodyTextNormal(QColor::fromRgba(0xFF616161), 11);
}
platform::TextStyle chipStyle()
{
    return CustomTextWidget::bodyTextBold(Qt::white, 10);
}

// The purple strip behind the tabs, its upper corners rounded.
class TabStrip final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r(rect());
        // Half the height caps the radius on a low strip: 20 pixels high gives 10 instead of 12.
        const double radius = qMin(12.0, r.height() / 2);
        QPainterPath shape;
        shape.moveTo(r.left(), r.bottom() + 1);
        shape.lineTo(r.left(), r.top() + radius);
        shape.quadTo(r.topLeft(), QPointF(r.left() + radius, r.top()));
        shape.lineTo(r.right() + 1 - radius, r.top());
        shape.quadTo(QPointF(r.right() + 1, r.top()), QPointF(r.right() + 1, r.top() + radius));
        shape.lineTo(r.right() + 1, r.bottom() + 1);
        shape.closeSubpath();
        p.fillPath(shape, TimetableWidget::stripColor);
    }
};

// `text` broken into at most two lines of `width`, the second cut with an ellipsis.
QStringList twoLines(const QString& text, const QFont& font, double width)
{
    // The layout engine finds where the first line breaks. A second valid line only proves that
    // text is left over; what is shown there is the whole remainder from `consumed`, elided as one
    // string, so that the ellipsis stands for everything cut.
    QStringList lines;
    QTextLayout layout(text, font);
    layout.beginLayout();
    int consumed = 0;
    while (lines.size() < 2) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        if (lines.size() == 1) {
            lines << QFontMetricsF(font).elidedText(text.mid(consumed), Qt::ElideRight, width);
            break;
        }
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
        consumed = line.textStart() + line.textLength();
    }
    layout.endLayout();
    // A second line with nothing to show is dropped, as paintEvent() counts the lines to centre
    // the text.
    if (lines.size() == 2 && lines[1].isEmpty())
        lines.removeLast();
    return lines;
}

}

TimetableRow::TimetableRow(const TimeTable& entry, bool ongoing, QWidget* parent)
    : QWidget(parent)
    , m_entry(entry)
    , m_ongoing(ongoing)
{
    setObjectName(u"timetableRow"_s);
    setAccessibleName(titleText());
    // The fixed vertical policy holds the row at its sizeHint() height, so spare room in the list
    // goes to the stretch below the rows.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void TimetableRow::setOngoing(bool ongoing)
{
    // refresh() calls this for each row on each notification; the early return spares a repaint
    // when nothing changed.
    if (ongoing == m_ongoing)
        return;
    m_ongoing = ongoing;
    update();
}

QString TimetableRow::titleText() const
{
    // A missing part becomes empty but the separator stays: subject "Maths" without a section
    // reads "Maths | ".
    return m_entry.subject().value_or(QString()) + u" | "_s + m_entry.section().value_or(QString());
}

QString TimetableRow::timeText() const
{
    return m_entry.startTime().value_or(QString()) + u" - "_s + m_entry.endTime().value_or(QString());
}

QString TimetableRow::roomText() const
{
    return u"Room: "_s + m_entry.roomNumber().value_or(QString());
}

QColor TimetableRow::markColor() const
{
    return m_ongoing ? kOngoing : AppColors::grayColor;
}

QSize TimetableRow::sizeHint() const
{
    // Room for two title lines is reserved even if the title needs one, so the height does not
    // depend on the text. With a title line of 15, a time line of 14 and a bar of 40, the text
    // needs 44 and the row is 56 high.
    const QFontMetrics title(titleStyle().font());
    const QFontMetrics time(timeStyle().font());
    const int text = 2 * title.height() + time.height();
    const int bar = int(platform::ScreenUtil::h(40));
    return { 200, qMax(bar, text) + 12 };
}

void TimetableRow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor mark = markColor();
    const double barWidth = qMax(2.0, platform::ScreenUtil::w(2));
    // Leaves at least 4 pixels above and below the bar: a row 40 high limits it to 32.
    const double barHeight = qMin(double(height() - 8), platform::ScreenUtil::h(40));
    p.setPen(Qt::NoPen);
    p.setBrush(mark);
    p.drawRoundedRect(QRectF(0, (height() - barHeight) / 2, barWidth, barHeight), barWidth / 2, barWidth / 2);

    // The chip at the right, as wide as its text.
    const QFont chipFont = chipStyle().font();
    const QFontMetricsF chipMetrics(chipFont);
    const QString room = roomText();
    // Padding follows the font: a text height of 15 gives a chip 24 high and 18 wider than its
    // text, and the radius of half the height makes the ends round.
    const double chipHeight = chipMetrics.height() * 1.6;
    const double chipWidth = chipMetrics.horizontalAdvance(room) + chipMetrics.height() * 1.2;
    const QRectF chip(width() - chipWidth, (height() - chipHeight) / 2, chipWidth, chipHeight);
    p.setBrush(mark);
    p.drawRoundedRect(chip, chipHeight / 2, chipHeight / 2);
    p.setFont(chipFont);
    p.setPen(Qt::white);
    p.drawText(chip, Qt::AlignCenter, room);

    const double left = barWidth + 10;
    // The text lies between bar and chip with 10 pixels on either side. In a row 300 wide with a
    // bar of 2 and a chip of 70, it starts at 12 and gets 230 - 10 - 12 = 208. The floor of 10
    // keeps the width positive when a long room name pushes the chip to the left.
    const double textWidth = qMax(10.0, chip.left() - 10 - left);
    const QFont titleFont = titleStyle().font();
    const QFontMetricsF titleMetrics(titleFont);
    const QFont timeFont = timeStyle().font();
    const QFontMetricsF timeMetrics(timeFont);
    const QStringList lines = twoLines(titleText(), titleFont, textWidth);
    // Centres the lines actually present, so a one-line title does not sit high in a row sized for
    // two.
    double y = (height() - (lines.size() * titleMetrics.height() + timeMetrics.height())) / 2;
    p.setFont(titleFont);
    p.setPen(kText);
    for (const QString& line : lines) {
        p.drawText(QRectF(left, y, textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += titleMetrics.height();
    }
    p.setFont(timeFont);
    p.setPen(timeStyle().color);
    p.drawText(QRectF(left, y, textWidth, timeMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
        timeMetrics.elidedText(timeText(), Qt::ElideRight, textWidth));
}

TimetableTabButton::TimetableTabButton(const QString& label, QWidget* parent)
    : platform::PaintedButton(label, parent)
{
    setText(label);
}

void TimetableTabButton::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

QSize TimetableTabButton::sizeHint() const
{
    const QFontMetrics metrics(CustomTextWidget::bodyTextBold(Qt::white, 12).font());
    return { metrics.horizontalAdvance(text()) + 24, int(metrics.height() * 2.2) };
}

// Paints no background of its own, so the strip behind stays visible; hovering only lays a faint
// white veil over it. Selection shows in two ways, by full instead of 75% label opacity and by the
// 2-pixel underline.
void TimetableTabButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (isHovered()) {
        p.fillRect(rect(), QColor(255, 255, 255, 28));
    }
    const platform::TextStyle style = CustomTextWidget::bodyTextBold(Qt::white, 12);
    p.setFont(style.font());
    QColor color = Qt::white;
    if (!m_selected)
        color.setAlphaF(0.75);
    p.setPen(color);
    p.drawText(rect(), Qt::AlignCenter, text());
    if (m_selected)
        p.fillRect(QRectF(0, height() - 2, width(), 2), Qt::white);
    if (showsFocusRing())
        paintFocusRing(p, QRectF(rect()).adjusted(2, 2, -2, -2), 4, Qt::white);
}

// The provider is held by reference and must outlive this widget. The widgets are built first, as
// applySizes(), setTab() and refresh() at the end use them without null checks.
TimetableWidget::TimetableWidget(QWidget* parent)
    : QWidget(parent)
    , m_dashboard(AppProvider::registry().of<DashboardProvider>())
{
    setObjectName(u"timetableWidget"_s);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_strip = new TabStrip(this);
    m_strip->setObjectName(u"timetableTabs"_s);
    auto* tabs = new QHBoxLayout(m_strip);
    tabs->setContentsMargins(0, 0, 0, 0);
    tabs->setSpacing(0);
    m_todayTab = new TimetableTabButton(u"Today"_s, m_strip);
    m_todayTab->setObjectName(u"todayTab"_s);
    m_weeklyTab = new TimetableTabButton(u"Weekly"_s, m_strip);
    m_weeklyTab->setObjectName(u"weeklyTab"_s);
    tabs->addWidget(m_todayTab, 1);
    tabs->addWidget(m_weeklyTab, 1);
    // Clicks are what pass `byTap` as true; the widget's own changes pass false, and
    // handleTabSelection() ignores those.
    connect(m_todayTab, &QAbstractButton::clicked, this, [this] { setTab(Today, true); });
    connect(m_weeklyTab, &QAbstractButton::clicked, this, [this] { setTab(Weekly, true); });
    column->addWidget(m_strip);

    auto* pages = new QWidget(this);
    m_pages = new QStackedLayout(pages);
    auto* today = new QWidget(pages);
    m_today = new QStackedLayout(today);
    m_list = new QScrollArea(today);
    m_list->setObjectName(u"timetableList"_s);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setWidgetResizable(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* rows = new QWidget;
    rows->setObjectName(u"timetableRows"_s);
    rows->setAutoFillBackground(false);
    m_list->viewport()->setAutoFillBackground(false);
    m_rowsLayout = new QVBoxLayout(rows);
    m_rowsLayout->setContentsMargins(4, 6, 4, 6);
    m_rowsLayout->setSpacing(6);
    // This stretch must stay the last item: it keeps a short list at the top, and rebuildRows()
    // inserts each row just before it.
    m_rowsLayout->addStretch(1);
    // QScrollArea::setWidget() turns the widget's background fill on, so it has to be turned off
    // again afterwards.
    m_list->setWidget(rows);
    rows->setAutoFillBackground(false); // the card's white shows through
    m_today->addWidget(m_list);
    m_empty = new QLabel(noClassText, today);
    m_empty->setObjectName(u"noClassLabel"_s);
    m_empty->setAlignment(Qt::AlignCenter);
    m_today->addWidget(m_empty);
    // Pages are added in the order of the Today and Weekly constants, because setTab() uses the
    // tab index as the page index.
    m_pages->addWidget(today);
    auto* weekly = new QWidget(pages); // the Weekly tab has no view of its own
    weekly->setObjectName(u"weeklyView"_s);
    m_pages->addWidget(weekly);
    column->addWidget(pages, 1);

    applySizes();
    connect(platform::ScreenMetrics::instance(), &platform::ScreenMetrics::changed, this, &TimetableWidget::applySizes);
    connect(&m_dashboard, &platform::ChangeNotifier::changed, this, &TimetableWidget::refresh);
    // m_index is already Today, so this only sets the buttons and the page. The refresh() after it
    // picks up a record that was there before the connection was made.
    setTab(Today, false);
    refresh();
}

int TimetableWidget::heightFor(const std::optional<DashboardModel>& record, double windowHeight)
{
    // A missing record and a record without a class list are treated alike and get the full share;
    // a list that is present but empty gets the small fixed height. In a window 800 high, one
    // class gives 136, two give 240, and three or more, or no list, give 280.
    const std::optional<QList<TimeTable>> entries = record ? record->timeTable() : std::nullopt;
    if (!entries)
        return int(std::lround(windowHeight * 0.35));
    switch (entries->size()) {
    case 0:
        return int(std::lround(platform::ScreenUtil::h(100)));
    case 1:
        return int(std::lround(windowHeight * 0.17));
    case 2:
        return int(std::lround(windowHeight * 0.30));
    default:
        return int(std::lround(windowHeight * 0.35));
    }
}

QList<TimetableRow*> TimetableWidget::rows() const
{
    return m_rows;
}

QSize TimetableWidget::sizeHint() const
{
    // Keeps the present width, since only the height depends on the record.
    return { width() > 0 ? width() : 400,
        heightFor(m_dashboard.dashboardModel(), platform::MediaQuery::of().size.height()) };
}

QSize TimetableWidget::minimumSizeHint() const
{
    // Lets a layout squeeze the card down to its tab strip, but no further.
    return { 0, m_strip->sizeHint().height() };
}

void TimetableWidget::applySizes()
{
    CustomTextWidget::bodyTextMedium(QColor::fromRgba(0xFF616161), 11).applyTo(m_empty);
    // The tabs work out their size hints from the font at the time of the call, so the layout has
    // to be told to ask again after the screen metrics change.
    m_todayTab->updateGeometry();
    m_weeklyTab->updateGeometry();
    updateGeometry();
}

void TimetableWidget::refresh()
{
    const std::optional<DashboardModel>& record = m_dashboard.dashboardModel();
    const std::optional<QList<TimeTable>> entries = record ? record->timeTable() : std::nullopt;
    // Rows are rebuilt only for a different list; an equal one keeps its widgets. An absent list
    // and an empty one count as different.
    if (entries != m_shownEntries) {
        m_shownEntries = entries;
        rebuildRows();
    }
    // The clock moves on between records: each notification re-marks the classes under way.
    for (TimetableRow* row : std::as_const(m_rows))
        row->setOngoing(m_dashboard.isClassOngoing(row->entry()));
    // The preferred height depends on the number of classes, so the parent layout must ask for it
    // again.
    updateGeometry();
}

void TimetableWidget::rebuildRows()
{
    // Pointers obtained earlier from rows() dangle after this, so callers must not keep them
    // across a refresh. Deleting a row also takes it out of the layout, which leaves the stretch
    // alone.
    qDeleteAll(m_rows);
    m_rows.clear();
    const QList<TimeTable> entries = m_shownEntries.value_or(QList<TimeTable>());
    for (const TimeTable& entry : entries) {
        auto* row = new TimetableRow(entry, m_dashboard.isClassOngoing(entry), m_list->widget());
        // The index just before the stretch keeps the order received: with only the stretch there,
        // count() is 1 and the first row goes to 0, the next to 1.
        m_rowsLayout->insertWidget(m_rowsLayout->count() - 1, row);
        m_rows.append(row);
    }
    m_today->setCurrentWidget(entries.isEmpty() ? static_cast<QWidget*>(m_empty) : m_list);
}

void TimetableWidget::setTab(int index, bool byTap)
{
    // Compared before m_index is overwritten. Choosing the current tab again still sets the
    // buttons and the page, but does not reach handleTabSelection().
    const bool changed = index != m_index;
    m_index = index;
    m_todayTab->setSelected(index == Today);
    m_weeklyTab->setSelected(index == Weekly);
    m_pages->setCurrentIndex(index);
    if (changed)
        handleTabSelection(index, byTap);
}

void TimetableWidget::handleTabSelection(int index, bool changing)
{
    if (!changing)
        return;
    if (index == Weekly && !m_switchPending) {
        m_switchPending = true;
        // The card may be gone once the dashboard has switched. The queued call therefore has
        // `this` as its context object, and Qt drops it if the card is destroyed first.
        m_dashboard.setIndex(DashboardTab::Timetable);
        // Right after this task: the card (if it is still there) is back on "Today".
        QTimer::singleShot(0, this, [this] { setTab(Today, false); });
    } else if (index == Today && m_switchPending) {
        m_switchPending = false;
    }
}
