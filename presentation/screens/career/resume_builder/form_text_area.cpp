/*
 * Wraps a plain-text editor in the decorated input frame and reports its edits. Each change
 * updates the frame's empty state first and then passes the whole text to the callback. Validation
 * is separate: it runs when the owner calls validate(), not while typing, and its message is kept
 * by the frame.
 */
#include "presentation/screens/career/resume_builder/form_text_area.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "presentation/screens/career/resume_builder/form_style.h"
#include "presentation/widgets/input_frame.h"

using namespace Qt::StringLiterals;

FormTextArea::FormTextArea(const QString& label, const QString& text, int lines,
    std::function<void(const QString&)> onChanged, FieldValidator validator, QWidget* parent)
    : QWidget(parent)
    , m_onChanged(std::move(onChanged))
    , m_validator(std::move(validator))
{
    m_editor = new QPlainTextEdit;
    m_editor->setObjectName(u"editor"_s);
    m_editor->setFrameShape(QFrame::NoFrame);
    m_editor->setTabChangesFocus(true);
    // Long words and links break at the box's edge too: the box grows down, never sideways.
    m_editor->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_editor->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_editor->document()->setDocumentMargin(2);
    // Set before textChanged is connected, so the starting text is not reported as an edit; the
    // frame's empty state is therefore set by hand below.
    m_editor->setPlainText(text);
    m_frame = new InputFrame(m_editor, this);
    FormStyle::inputDecoration(m_frame, label);
    m_frame->setEmpty(text.isEmpty());
    const platform::TextStyle style = FormStyle::text(14);
    m_frame->setEditorTextStyle(style);
    // Zero or negative `lines` count as one. With a line spacing of 17, four lines give 4 * 17 + 8
    // = 76 pixels.
    m_editor->setFixedHeight(qMax(1, lines) * QFontMetrics(style.font()).lineSpacing() + 8);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame);
    setFocusProxy(m_editor);
    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] {
        const QString now = m_editor->toPlainText();
        m_frame->setEmpty(now.isEmpty());
        if (m_onChanged)
            m_onChanged(now);
    });
}

QString FormTextArea::text() const
{
    return m_editor->toPlainText();
}

bool FormTextArea::validate()
{
    // Without a validator any text passes, and the empty message clears an earlier error.
    const std::optional<QString> error = m_validator ? m_validator(text()) : std::nullopt;
    m_frame->setErrorText(error.value_or(QString()));
    return !error;
}

QString FormTextArea::errorText() const
{
    return m_frame->errorText();
}
