#pragma once

#include <QString>

#include "core/models/forms/form_option.h"

// Which option list of a request form, by the name the backend's select fields fill it under. A
// form holds each at most once; its shape names the ones it has.
enum class OptionListId { campus, section, leaveType, department, reasonType, inquiryType };

// "campus", "section", "leaveType", "department", "reasonType", "inquiryType".
QString optionListName(OptionListId id);

// One dropdown of a request form: its options (the placeholder first), the chosen name and key,
// and the flag that shows its hint.
class FormOptionList {
public:
    FormOptionList(OptionListId id, QString placeholder);

    OptionListId id() const { return m_id; }
    const QString& placeholder() const { return m_placeholder; }
    const FormOptions& options() const { return m_options; }
    const QString& selectedName() const { return m_selectedName; }
    const QString& selectedKey() const { return m_selectedKey; }
    bool hasError() const { return m_error; }
    bool isPlaceholderSelected() const { return m_selectedName == m_placeholder; }

    // Replaces the options; the selection stays as it is.
    void setOptions(FormOptions options) { m_options = std::move(options); }
    // The first option named `name` becomes the selection; false, and nothing changed, when no
    // option has that name.
    bool select(const QString& name);
    void setSelectedKey(const QString& key) { m_selectedKey = key; }
    void setError(bool error) { m_error = error; }
    // The placeholder's name with an empty key.
    void clearSelection();
    // As created: the placeholder alone, selected, no hint.
    void restore();

private:
    OptionListId m_id;
    QString m_placeholder;
    FormOptions m_options;
    QString m_selectedName;
    QString m_selectedKey;
    bool m_error = false;
};
