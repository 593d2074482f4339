#pragma once

#include <QString>

#include <functional>

#include "core/models/resume_record.h"

// What the wizard hands its steps: a change of the record (stored by the resume provider, which
// then notifies), and the moves to the next and the previous step.
using ResumeFieldChanged = std::function<void(const QString& key, ResumeRecord::Value value)>;
using ResumeStepAction = std::function<void()>;
