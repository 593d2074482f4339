// The class times of the timetable ("09:05 AM", "21:05"), under several system locales.
#include <QLocale>

#include "core/models/time_table.h"
#include "fuzz_target.h"

using namespace Qt::StringLiterals;

namespace {

const QLocale::Language kLanguages[]
    = { QLocale::C, QLocale::Korean, QLocale::Arabic, QLocale::German, QLocale::Persian };

void run(const QByteArray& input)
{
    if (input.size() < 3)
        return;
    const auto byte = [&input](qsizetype i) { return static_cast<unsigned char>(input[i]); };
    QLocale::setDefault(QLocale(kLanguages[byte(0) % std::size(kLanguages)]));

    // A time as the backend writes it reads as that time whatever the locale.
    const int hour = byte(1) % 24;
    const int minute = byte(2) % 60;
    const bool twelveHour = byte(0) & 0x40;
    const bool leadingZero = byte(0) & 0x80;
    const int shownHour = twelveHour ? (hour % 12 == 0 ? 12 : hour % 12) : hour;
    QString text = (leadingZero && shownHour < 10 ? u"0"_s : QString()) + QString::number(shownHour) + u':'
        + (minute < 10 ? u"0"_s : QString()) + QString::number(minute);
    if (twelveHour)
        text += hour < 12 ? u" AM"_s : u" PM"_s;
    const std::optional<QTime> parsed = TimeTable::parseTime(text);
    FUZZ_CHECK(parsed && *parsed == QTime(hour, minute),
        u"\""_s + text + u"\" read as "_s + (parsed ? parsed->toString(u"HH:mm"_s) : u"nothing"_s));

    // Any other text reads as a valid time or as none, and what it reads as reads back the same.
    const QString other = QString::fromUtf8(input.mid(3));
    if (const std::optional<QTime> t = TimeTable::parseTime(other)) {
        FUZZ_CHECK(t->isValid(), u"\""_s + other + u"\" read as an invalid time"_s);
        const QString again = QLocale::c().toString(*t, u"H:mm"_s);
        FUZZ_CHECK(TimeTable::parseTime(again) == QTime(t->hour(), t->minute()),
            u"\""_s + other + u"\" read as "_s + again + u", which reads as another time"_s);
    }
    QLocale::setDefault(QLocale::c());
}

}

VELMORA_FUZZ_TARGET(timetable_times, nullptr, run)
