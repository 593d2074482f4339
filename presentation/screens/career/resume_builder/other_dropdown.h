#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

#include "core/models/resume_record.h"

class FormDropdownField;
class FormTextField;

// Where an entry keeps a choice that may be "Other": the value, the flag that the student chose
// "Other", and the text typed for it.
struct OtherChoiceKeys {
    QString value;
    QString flag;
    QString custom;
};

// A drop-down of an entry card that always offers "Other": choosing it shows a text field below
// for the student's own text, which the backend gets in place of the choice. A value saved earlier
// that is no longer offered stays the choice, shown first. While the options load, a small
// spinner stands in place of the drop-down.
class OtherDropdown final : public QWidget {
    Q_OBJECT
public:
    struct Texts {
        QString label;
        QString hint;
        QString customLabel;
        QString filterLabel; // the custom field's input filter label
    };

    // `onChanged` runs after each change the student made to the entry.
    OtherDropdown(ResumeEntryPtr entry, OtherChoiceKeys keys, Texts texts, std::function<void()> onChanged,
        QWidget* parent = nullptr);

    // Whether a text, trimmed and in any letter case, is "other".
    static bool isOther(const QString& text);
    // Whether the entry's choice is "Other": by its flag, or by its value.
    static bool isCustom(const ResumeEntry& entry, const OtherChoiceKeys& keys);
    // The items offered for the entry: the source, "Other" added at the end unless offered, and a
    // value no longer offered in front.
    static QStringList optionsFor(const QStringList& source, const ResumeEntry& entry, const OtherChoiceKeys& keys);
    // The item shown as chosen; empty: none, the hint shows.
    static QString choiceFor(const QStringList& options, const ResumeEntry& entry, const OtherChoiceKeys& keys);

    void setSource(const QStringList& source, bool loading);
    // Shows the entry's choice and custom text again.
    void refresh();
    // The custom field's check, when it shows; true when there is nothing to report.
    bool validate();

    FormDropdownField* dropdown() const { return m_dropdown; }
    FormTextField* customField() const { return m_custom; }
    QWidget* loadingIndicator() const { return m_loading; }

private:
    void choose(const QString& item);

    ResumeEntryPtr m_entry;
    OtherChoiceKeys m_keys;
    std::function<void()> m_onChanged;
    QStringList m_source;
    FormDropdownField* m_dropdown = nullptr;
    FormTextField* m_custom = nullptr;
    QWidget* m_loading = nullptr;
};
