/*
 * Keeps the line editor, the controller and the frame around the editor in step over one text. The
 * user's edits pass the filters in the validator and then go from the editor to the controller,
 * while changes made on the controller come back through syncFromController. m_syncing is set
 * during that second direction, so that the editor's signals are not sent back while it is being
 * filled. Validation stands apart from this path: no edit starts it here, and its outcome goes to
 * the frame and the validated signal.
 */
#include "presentation/widgets/line_input_field.h"

#include <QLineEdit>
#include <QValidator>
#include <QVBoxLayout>

#include "platform/ui/focus_node.h"
#include "platform/ui/screen_util.h"
#include "platform/ui/text_editing_controller.h"
#include "presentation/widgets/custom_text_widget.h"
#include "presentation/widgets/input_frame.h"

namespace {

// Applies the input filters inside the editor's own edit: a rewrite from a textEdited handler
// would be undone by the textChanged that the same edit emits after it.
class FilteringValidator final : public QValidator {
public:
    FilteringValidator(QList<InputFilter> filters, QObject* parent)
        : QValidator(parent)
        , m_filters(std::move(filters))
    { }

    // Filters the whole text and, separately, the part before the cursor, whose filtered length is
    // the new cursor position. With a filter that drops spaces, "a b c" with the cursor at 4
    // becomes "abc", and "a b " before the cursor becomes "ab", so the cursor goes to 2.
    State validate(QString& input, int& pos) const override
    {
        QString beforeCursor = input.left(pos);
        for (const InputFilter& filter : m_filters) {
            input = filter(input);
            beforeCursor = filter(beforeCursor);
        }
        // The cursor keeps its place among the kept characters.
        pos = int(qMin(beforeCursor.size(), input.size()));
        // Text is rewritten, not refused: QLineEdit drops an edit that is Invalid and holds back
        // returnPressed until the text is Acceptable.
        return Acceptable;
    }

private:
    QList<InputFilter> m_filters;
};

}

LineInputField::LineInputField(const LineInputOptions& options, QWidget* parent)
    : QWidget(parent)
    , m_options(options)
{
    // A controller or focus node made here is a child of the field and is deleted with it; the
    // caller's keeps its own owner.
    m_controller = options.controller ? options.controller : new platform::TextEditingController(this);
    m_focusNode = options.focusNode ? options.focusNode : new platform::FocusNode(this);

    m_editor = new QLineEdit;
    m_editor->setObjectName(QStringLiteral("editor"));
    m_editor->setFrame(false);
    if (!options.inputFilters.isEmpty())
        m_editor->setValidator(new FilteringValidator(options.inputFilters, m_editor));
    m_frame = new InputFrame(m_editor, this);
    m_frame->setLabel(options.labelText);
    m_frame->setHint(options.hintText);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame);
    setFocusProxy(m_editor);
    m_focusNode->attach(m_editor);

    // The editor is filled before its signals are connected, so the first text is not reported
    // back to the controller, and the frame has to be told by hand whether it is empty.
    m_editor->setText(m_controller->text());
    m_editor->setCursorPosition(m_controller->cursorPosition());
    m_frame->setEmpty(m_editor->text().isEmpty());
    connect(m_editor, &QLineEdit::textEdited, this, &LineInputField::onEdited);
    connect(m_editor, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_frame->setEmpty(text.isEmpty());
        if (!m_syncing)
            m_controller->setText(text, m_editor->cursorPosition());
    });
    // A position is passed on only while both sides hold the same text, as otherwise it would
    // point into a different one.
    connect(m_editor, &QLineEdit::cursorPositionChanged, this, [this](int, int position) {
        if (!m_syncing && m_controller->text() == m_editor->text())
            m_controller->setCursorPosition(position);
    });
    connect(m_controller, &platform::TextEditingController::changed, this, &LineInputField::syncFromController);
    connect(m_editor, &QLineEdit::returnPressed, this, [this] {
        if (m_options.onSubmitted)
            m_options.onSubmitted(m_editor->text());
    });
    connect(
        platform::ScreenMetrics::instance(), &platform::ScreenMetrics::changed, this, &LineInputField::applyMetrics);
    // During construction this virtual call reaches this class's version, not a subclass's; a
    // subclass that overrides it must make its own first call.
    applyMetrics();
}

QString LineInputField::text() const
{
    return m_editor->text();
}

QString LineInputField::errorText() const
{
    return m_frame->errorText();
}

// No validator means valid. Only nullopt counts as valid from a validator: an empty string returns
// false, although the frame then shows no error.
bool LineInputField::validate()
{
    const QString text = m_editor->text();
    const std::optional<QString> error = m_options.validator ? m_options.validator(text) : std::nullopt;
    m_frame->setErrorText(error.value_or(QString()));
    Q_EMIT validated(text, !error);
    return !error;
}

void LineInputField::applyMetrics()
{
    const QColor color = m_options.color;
    const InputFrameDecoration d = InputFrameDecoration::outlined(color, 10, 10, color);
    m_frame->setDecoration(d);
    m_frame->setEditorTextStyle(CustomTextWidget::bodyTextNormal(color));
    // The icon is 1.4 times the label's line height but at least 16: a height of 20 gives 28, a
    // height of 10 gives 16 instead of 14.
    const double iconSize = qMax(16.0, QFontMetricsF(d.labelStyle.font()).height() * 1.4);
    m_frame->setPrefixIcon(m_options.prefixIcon, color, iconSize);
}

// Runs on textEdited, so for the user's edits but not for setText. It comes before textChanged,
// when the controller still holds the old text; a callback should go by its argument.
void LineInputField::onEdited(const QString& typed)
{
    // What was typed has passed the filters already (the editor's validator).
    if (m_options.onChanged)
        m_options.onChanged(typed);
}

void LineInputField::syncFromController()
{
    if (m_syncing)
        return;
    m_syncing = true;
    if (m_editor->text() != m_controller->text())
        m_editor->setText(m_controller->text());
    // The cursor comes after the text, because QLineEdit::setText moves it to the end.
    if (m_editor->cursorPosition() != m_controller->cursorPosition())
        m_editor->setCursorPosition(m_controller->cursorPosition());
    m_syncing = false;
}
