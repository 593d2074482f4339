#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include "core/models/forms/form_option.h"

// One field of a request form as the backend describes it: a choice offered to the student
// ("select", with its options) or a value the backend supplies ("input"). Other types are kept
// as they came and mean nothing here.
struct FormField {
    QString fieldName;
    QString fieldType;
    // An input's value: a text, or a number in its digits (as a form field would send it).
    std::optional<QString> value;
    // A select's options in the backend's order; none when the record has no list of them.
    std::optional<FormOptions> optionsValue;

    bool isSelect() const { return fieldType == QStringLiteral("select"); }
    bool isInput() const { return fieldType == QStringLiteral("input"); }

    // Reads what can be read: an option that is not an object with a text key and a text name
    // is left out and named in `skipped`, the others stay.
    static FormField fromJson(const QJsonObject& json, QStringList* skipped = nullptr);

    // The records of a field list, in order; an element that is not an object is left out and
    // named in `skipped`. None when `value` is not a list.
    static std::optional<QList<FormField>> listFromJson(const QJsonValue& value, QStringList* skipped = nullptr);
};
