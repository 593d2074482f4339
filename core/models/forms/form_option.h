#pragma once

#include <QList>
#include <QString>

// One choice of a request form's dropdown: the backend's key and the name shown. Every list of
// them starts with a placeholder whose key is empty.
struct FormOption {
    QString key;
    QString name;

    friend bool operator==(const FormOption&, const FormOption&) = default;
};

using FormOptions = QList<FormOption>;
