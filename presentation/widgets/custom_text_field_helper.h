#pragma once

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

#include "presentation/widgets/line_input_field.h"

#include "platform/ui/text_editing_controller.h"

class InputFrame;
class QPlainTextEdit;

// A multi-line input box with the hint "Write here...", outlined in grey.
class MultilineTextField final : public QWidget {
    Q_OBJECT
public:
    MultilineTextField(int lines, std::function<void(const QString&)> onChanged,
        platform::TextEditingController* controller, FieldValidator validator, QWidget* parent = nullptr);

    QPlainTextEdit* editor() const { return m_editor; }
    InputFrame* frame() const { return m_frame; }
    bool validate();
    QString errorText() const;

private:
    void applyMetrics();

    int m_lines;
    std::function<void(const QString&)> m_onChanged;
    QPointer<platform::TextEditingController> m_controller;
    FieldValidator m_validator;
    InputFrame* m_frame = nullptr;
    QPlainTextEdit* m_editor = nullptr;
    bool m_syncing = false;
};

// Helpers of the forms: the plain multi-line field and the dates of the lists.
class CustomTextFieldHelper {
public:
    CustomTextFieldHelper() = delete;

    static MultilineTextField* customTextField(int maxLines, std::function<void(const QString&)> onChanged,
        platform::TextEditingController* controller, FieldValidator validator, QWidget* parent = nullptr);

    // "d MMM, yyyy" with English month names: "5 Mar, 2024".
    static QString formatDate(const QDate& date);
    static QString formatDate(const QDateTime& date) { return formatDate(date.date()); }

    // An ISO 8601 date or date-time ("2024-03-05", "2024-03-05T10:20:30Z", "2024-03-05 10:20",
    // "20240305"); the current local date and time for anything else, none included.
    static QDateTime parseDate(const std::optional<QString>& text);
    // The same reading, none where parseDate would fall back to now.
    static std::optional<QDateTime> tryParseDate(const std::optional<QString>& text);
};
