#pragma once

#include <QString>

#include "platform/widgets/animated_alert_dialog.h"

// How a face check or a registration ended, for the page that started it to show: passed (the
// page goes on: the browser, or the registration's success dialog), a dialog of `alert`'s kind
// with `title` and `message`, or nothing to show (the page or the provider went meanwhile, or
// nothing was started).
struct FaceOutcome {
    enum class Kind { nothing, passed, dialog };

    Kind kind = Kind::nothing;
    platform::AlertKind alert = platform::AlertKind::None;
    QString title = {};
    QString message = {};

    static FaceOutcome passed() { return { Kind::passed }; }
    static FaceOutcome dialog(platform::AlertKind alert, QString title, QString message)
    {
        return { Kind::dialog, alert, std::move(title), std::move(message) };
    }
    // The warning dialog the checks' failures show: the message first, as their callers word it.
    static FaceOutcome warning(QString message, QString title)
    {
        return dialog(platform::AlertKind::Warning, std::move(title), std::move(message));
    }
};
