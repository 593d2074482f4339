/*
 * Draws one timetable entry as a rounded card and lets the user join it when it is held online.
 * The constructor reads the entry once and builds two columns from it, leaving out the parts that
 * do not apply; later changes to the data need a new card. The join button calls joinClass(),
 * which either launches the link or explains in a snack bar why it did not. Icon and text lines
 * share the small InfoRow widget.
 */
#include "presentation/screens/dashboard/pages/timetable/timetable_entry_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>
#include <QVBoxLayout>

#include "app/constants/app_colors.h"
#include "platform/ui/screen_util.h"
#include "platform/ui/snack_bar.h"
#include "platform/ui/text_style.h"
#include "platform/ui/url_launcher.h"
#include "platform/widgets/material_icons.h"
#include "presentation/widgets/custom_main_button.h"
#include "presentation/widgets/custom_text_widget.h"

using namespace Qt::StringLiterals;

namespace {

constexpr double kRadius = 10;
// Width of the band around the card kept free for the shadow; the layout margins and the painted
// box both count from it, so they must change together.
constexpr int kShadow = 4;

void showSnack(const QWidget* context, const QString& text)
{
    platform::SnackBarOptions options;
    options.message = text;
    options.durationMs = 4000;
    platform::SnackBar::show(context, options);
}

}

// The icon, drawn 10 text units high in the row's text colour.
class InfoRow::Icon final : public QWidget {
public:
    explicit Icon(char16_t icon, QWidget* parent)
        : QWidget(parent)
        , m_icon(icon)
    {
        // The side is 0.8 of the scaled size with a floor of 10: a scaled size of 20 gives 16,
        // while 10 would give 8 and becomes 10. It is computed once, at construction.
        const int side = qMax(10, int(platform::ScreenUtil::sp(10) * 0.4 * 2));
        setFixedSize(side, side);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        platform::MaterialIcons::paint(p, QRectF(rect()), m_icon, height(), Qt::black);
    }

private:
    char16_t m_icon;
};

InfoRow::InfoRow(char16_t icon, const QString& text, QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    // Top alignment keeps the icon beside the first line when the text wraps.
    row->addWidget(new Icon(icon, this), 0, Qt::AlignTop);
    m_text = new QLabel(text, this);
    m_text->setObjectName(u"infoRowText"_s);
    m_text->setWordWrap(true);
    platform::applyScaledStyle(m_text, [] { return CustomTextWidget::headingTextMedium(Qt::black, 9); });
    row->addWidget(m_text, 1);
}

QString InfoRow::text() const
{
    return m_text->text();
}

TimetableEntryCard::TimetableEntryCard(const TimetableResult& entry, QWidget* parent)
    : QWidget(parent)
    , m_entry(entry)
{
    setObjectName(u"timetableEntryCard"_s);
    auto* columns = new QHBoxLayout(this);
    // Inside the painted box this leaves 10 pixels at the sides and 8 above and below.
    columns->setContentsMargins(kShadow + 10, kShadow + 8, kShadow + 10, kShadow + 8);
    columns->setSpacing(10);

    auto* left = new QVBoxLayout;
    left->setSpacing(6);
    auto* times = new QLabel(timeText(), this);
    times->setObjectName(u"timetableTimes"_s);
    times->setWordWrap(true);
    platform::applyScaledStyle(times, [] { return CustomTextWidget::bodyTextBold(Qt::black, 10); });
    // Equal stretches before and after the contents centre each column vertically, whichever of
    // its optional parts are present.
    left->addStretch(1);
    left->addWidget(times);
    // Exactly "Online": the backend writes the other kinds of class in other words.
    if (m_entry.classStatus() == u"Online"_s) {
        CustomMainButton::Options options;
        options.label = joinText;
        options.backgroundColor = AppColors::primaryColor;
        options.foregroundColor = Qt::white;
        options.width = 50;
        options.height = 30;
        options.radius = 20;
        // The button is a child of the card, so the captured pointer is valid for as long as the
        // button can be pressed.
        options.onPressed = [this] { joinClass(); };
        m_join = new CustomMainButton(options, this);
        m_join->setObjectName(u"joinOnlineClass"_s);
        left->addWidget(m_join, 0, Qt::AlignLeft);
    }
    left->addStretch(1);
    columns->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    right->setSpacing(4);
    right->addStretch(1);
    auto* title = new QLabel(titleText(), this);
    title->setObjectName(u"timetableTitle"_s);
    title->setWordWrap(true);
    platform::applyScaledStyle(title, [] { return CustomTextWidget::bodyTextBold(Qt::black, 11); });
    right->addWidget(title);
    const QString teacher = m_entry.teacher().value_or(QString());
    // A missing and an empty teacher are treated alike and give no row, whereas the room row is
    // added even without a number and then reads just "Room: ".
    if (!teacher.isEmpty()) {
        auto* row = new InfoRow(platform::MaterialIcons::person, teacher, this);
        row->setObjectName(u"teacherRow"_s);
        right->addWidget(row);
    }
    auto* room = new InfoRow(
        platform::MaterialIcons::meetingRoom, u"Room: "_s + m_entry.roomNumber().value_or(QString()), this);
    room->setObjectName(u"roomRow"_s);
    right->addWidget(room);
    right->addStretch(1);
    // Stretches of 1 and 2 give the details about twice the width of the times.
    columns->addLayout(right, 2);
}

QString TimetableEntryCard::timeText() const
{
    // A missing time leaves its side blank, so an entry without an end reads "09:00 - ".
    return m_entry.startTime().value_or(QString()) + u" - "_s + m_entry.endTime().value_or(QString());
}

QString TimetableEntryCard::titleText() const
{
    return m_entry.subject().value_or(QString()) + u" | "_s + m_entry.section().value_or(QString());
}

void TimetableEntryCard::joinClass()
{
    const std::optional<QString> link = m_entry.zoomLinkText();
    // Only an absent link gets this message; a link that is present but cannot be used gets the
    // other one below.
    if (!link) {
        showSnack(this, noLinkText);
        return;
    }
    // Only a web address goes to the system: a link of another kind could open a file or start a
    // program on this computer.
    const QUrl url(link->trimmed(), QUrl::StrictMode);
    // The launch is tried only after the check passes, and a failure of either gives the same
    // message.
    if (!platform::UrlLauncher::canLaunch(url) || !platform::UrlLauncher::launch(url))
        showSnack(this, cannotLaunchText);
}

void TimetableEntryCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(kShadow, kShadow, -kShadow, -kShadow);
    // A soft grey shadow a little below the card.
    for (int i = kShadow; i > 0; --i) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 6));
        p.drawRoundedRect(box.adjusted(-i, -i + 2, i, i + 2), kRadius + i, kRadius + i);
    }
    // The card is painted last and covers the middle of the shadow layers.
    p.setBrush(Qt::white);
    p.setPen(QPen(QColor(0xE0, 0xE0, 0xE0), 1));
    p.drawRoundedRect(box, kRadius, kRadius);
}
