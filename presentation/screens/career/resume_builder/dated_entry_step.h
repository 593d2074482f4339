#pragma once

#include <QDate>
#include <QString>

#include <QCoroTask>

#include <optional>

#include "presentation/screens/career/resume_builder/entry_step.h"
#include "presentation/screens/career/resume_builder/other_dropdown.h"

class DateInputField;

// Where an entry of a dated kind keeps its dates: the key a pick is stored under, and the key an
// entry loaded from the backend may carry instead.
struct EntryDateKeys {
    QString start;
    QString loadedStart;
    QString end;
    QString loadedEnd;
};

// The days a date picker of an entry offers and the one it opens at.
struct EntryDateRange {
    QDate first;
    QDate last;
    QDate initial;
};

// The education and experience steps: entry cards with start and end dates picked from a calendar,
// and drop-downs whose options come from the resume builder's option lists.
class DatedEntryStep : public EntryStep {
    Q_OBJECT
public:
    static inline const QDate kEarliestDate = QDate(1980, 1, 1);
    static inline const QDate kLatestDate = QDate(2035, 1, 1);

    // A stored date in any of the backend's ISO-8601 forms; none when the text is none.
    static std::optional<QDate> readDate(const QString& text);
    // The date text stored: year, month and day, the month and the day with two digits.
    static QString dateText(QDate date);
    // The entry's start or end text: under the pick's key when the entry has it, else the loaded one.
    static QString storedDate(const ResumeEntry& entry, const EntryDateKeys& keys, bool end);
    // The picker's days for the start or the end field; `today` where the field holds no date.
    static EntryDateRange dateRange(const ResumeEntry& entry, const EntryDateKeys& keys, bool end, QDate today);
    // Stores a picked day under the field's key; a new start empties an end before it.
    static void storeDate(ResumeEntry& entry, const EntryDateKeys& keys, bool end, QDate picked);

    // Opens the date picker for one field of an entry and stores the day picked.
    QCoro::Task<> selectDate(ResumeEntryPtr entry, bool end);

protected:
    using EntryStep::EntryStep;

    // The two date fields side by side. `endLocked`, when it says so, shows "Present" in a
    // disabled end field.
    void addDateRow(EntryCard* card, const EntryDateKeys& keys, std::function<bool(const ResumeEntry&)> endLocked = {});
    // A drop-down with "Other" over one of the resume builder's option lists.
    OtherDropdown* addOptionDropdown(
        EntryCard* card, const QString& optionType, const OtherChoiceKeys& keys, const OtherDropdown::Texts& texts);

private:
    virtual const EntryDateKeys& dateKeys() const = 0;
};
