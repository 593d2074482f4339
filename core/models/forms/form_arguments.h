#pragma once

#include <QString>

// The request form the student chose: the backend's form id ("3") and its name.
struct FormArguments {
    QString formId;
    QString formName;
};
