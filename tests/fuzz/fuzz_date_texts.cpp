// Dates as the backend stores them and a student's date fields hold them: the resume steps' stored
// dates and the date fields' reading, on the input taken as text.
#include "fuzz_target.h"
#include "presentation/screens/career/resume_builder/dated_entry_step.h"
#include "presentation/widgets/custom_text_field_helper.h"

using namespace Qt::StringLiterals;

namespace {

void run(const QByteArray& input)
{
    const QString text = QString::fromUtf8(input);

    // A stored date is a real day, and the text stored for it reads as that day again.
    if (const std::optional<QDate> day = DatedEntryStep::readDate(text)) {
        FUZZ_CHECK(day->isValid(), u"\""_s + text + u"\" read as an invalid day"_s);
        const QString stored = DatedEntryStep::dateText(*day);
        FUZZ_CHECK(day->year() < 1 || day->year() > 9999 || DatedEntryStep::readDate(stored) == day,
            u"\""_s + text + u"\" is stored as \""_s + stored + u"\", which reads as another day"_s);
    }

    // A date field's text is a real moment or none, and the moment written out reads as itself.
    if (const std::optional<QDateTime> moment = CustomTextFieldHelper::tryParseDate(text)) {
        FUZZ_CHECK(moment->isValid(), u"\""_s + text + u"\" read as an invalid moment"_s);
        const QString written = moment->toString(Qt::ISODateWithMs);
        if (moment->date().year() >= 1 && moment->date().year() <= 9999)
            FUZZ_CHECK(CustomTextFieldHelper::tryParseDate(written) == moment,
                u"\""_s + text + u"\" written as \""_s + written + u"\" reads as another moment"_s);
    }
}

}

VELMORA_FUZZ_TARGET(date_texts, nullptr, run)
