/*
 * Assembles a column of a required label and a multi-line input, whose validator rejects empty
 * text with the caller's message.
 */
#include "presentation/screens/dashboard/pages/requests/widgets/form_text_field.h"

#include <QVBoxLayout>

#include "platform/ui/screen_util.h"
#include "presentation/screens/dashboard/pages/requests/widgets/field_label.h"
#include "presentation/widgets/custom_text_field_helper.h"

using namespace Qt::StringLiterals;

QWidget* buildTextField(platform::TextEditingController* controller, const QString& emptyMessage, int lines,
    std::function<void(const QString&)> onChanged, const QString& label, MultilineTextField** field)
{
    // Created without a parent, so the caller takes it over; label and input are its children and
    // go with it.
    auto* column = new QWidget;
    column->setObjectName(u"formTextField"_s);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(qRound(platform::ScreenUtil::h(8)));
    layout->addWidget(new FieldLabel(label, true, column));
    MultilineTextField* input = CustomTextFieldHelper::customTextField(
        lines, std::move(onChanged), controller,
        [emptyMessage](const QString& text) -> std::optional<QString> {
            // Only a text of length zero fails; one made of spaces passes, and nullopt means no
            // error.
            if (text.isEmpty())
                return emptyMessage;
            return std::nullopt;
        },
        column);
    input->setAccessibleName(label);
    layout->addWidget(input);
    // The pointer handed out isn't owned by the caller and is valid only as long as the column
    // exists.
    if (field)
        *field = input;
    return column;
}
