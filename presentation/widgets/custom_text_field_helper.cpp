#include "presentation/widgets/custom_text_field_helper.h"

#include <QLocale>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTimeZone>
#include <QVBoxLayout>

#include "app/constants/app_colors.h"
#include "platform/ui/screen_util.h"
#include "platform/ui/text_editing_controller.h"
#include "presentation/widgets/custom_text_widget.h"
#include "presentation/widgets/input_frame.h"

using namespace Qt::StringLiterals;

MultilineTextField::MultilineTextField(int lines, std::function<void(const QString&)> onChanged,
    platform::TextEditingController* controller, FieldValidator validator, QWidget* parent)
    : QWidget(parent)
    , m_lines(qMax(1, lines))
    , m_onChanged(std::move(onChanged))
    , m_controller(controller ? controller : new platform::TextEditingController(this))
    , m_validator(std::move(validator))
{
    setObjectName(u"multilineTextField"_s);
    m_editor = new QPlainTextEdit;
    m_editor->setObjectName(u"editor"_s);
    m_editor->setFrameShape(QFrame::NoFrame);
    m_editor->setTabChangesFocus(true);
    m_editor->document()->setDocumentMargin(2);
    m_frame = new InputFrame(m_editor, this);
    m_frame->setHint(u"Write here..."_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame);
    setFocusProxy(m_editor);
    m_editor->setPlainText(m_controller->text());
    m_frame->setEmpty(m_editor->toPlainText().isEmpty());
    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = m_editor->toPlainText();
        m_frame->setEmpty(text.isEmpty());
        if (m_syncing)
            return;
        m_syncing = true;
        m_controller->setText(text, m_editor->textCursor().position());
        m_syncing = false;
        if (m_onChanged)
            m_onChanged(text);
    });
    connect(m_controller, &platform::TextEditingController::changed, this, [this] {
        if (m_syncing || m_controller->text() == m_editor->toPlainText())
            return;
        m_syncing = true;
        m_editor->setPlainText(m_controller->text());
        QTextCursor cursor = m_editor->textCursor();
        cursor.setPosition(qMin(m_controller->cursorPosition(), int(m_controller->text().size())));
        m_editor->setTextCursor(cursor);
        m_syncing = false;
    });
    connect(platform::ScreenMetrics::instance(), &platform::ScreenMetrics::changed, this,
        &MultilineTextField::applyMetrics);
    applyMetrics();
}

void MultilineTextField::applyMetrics()
{
    // Grey outlines, rounder when idle (12) than focused (8); black hint.
    const InputFrameDecoration d = InputFrameDecoration::outlined(AppColors::grayColor, 12, 8, Qt::black);
    m_frame->setDecoration(d);
    const platform::TextStyle text = CustomTextWidget::bodyTextNormal(Qt::black, 10);
    m_frame->setEditorTextStyle(text);
    const QFontMetrics fm(text.font());
    m_editor->setFixedHeight(m_lines * fm.lineSpacing() + 12);
}

bool MultilineTextField::validate()
{
    const std::optional<QString> error = m_validator ? m_validator(m_editor->toPlainText()) : std::nullopt;
    m_frame->setErrorText(error.value_or(QString()));
    return !error;
}

QString MultilineTextField::errorText() const
{
    return m_frame->errorText();
}

MultilineTextField* CustomTextFieldHelper::customTextField(int maxLines, std::function<void(const QString&)> onChanged,
    platform::TextEditingController* controller, FieldValidator validator, QWidget* parent)
{
    return new MultilineTextField(maxLines, std::move(onChanged), controller, std::move(validator), parent);
}

QString CustomTextFieldHelper::formatDate(const QDate& date)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(date, u"d MMM, yyyy"_s);
}

QDateTime CustomTextFieldHelper::parseDate(const std::optional<QString>& text)
{
    return tryParseDate(text).value_or(QDateTime::currentDateTime());
}

std::optional<QDateTime> CustomTextFieldHelper::tryParseDate(const std::optional<QString>& text)
{
    // Extended or basic ISO 8601: a date, optionally a time after "T" or a space (hours, minutes,
    // seconds and a fraction), optionally "Z" or an offset.
    static const QRegularExpression iso(
        uR"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d)(?:[ T](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?( ?[zZ]| ?([-+])(\d\d)(?::?(\d\d))?)?)?$)"_s);
    const QRegularExpressionMatch m = iso.match(text.value_or(QString()).trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const int hour = m.captured(4).toInt();
    const int minute = m.captured(5).toInt();
    const int second = m.captured(6).toInt();
    const int msec = m.captured(7).isEmpty() ? 0 : m.captured(7).left(3).leftJustified(3, u'0').toInt();
    const QTime time(hour, minute, second, msec);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    if (m.captured(8).isEmpty())
        return QDateTime(date, time); // local time
    if (m.captured(9).isEmpty())
        return QDateTime(date, time, QTimeZone::utc());
    const int offset = (m.captured(10).toInt() * 3600 + m.captured(11).toInt() * 60) * (m.captured(9) == u"-" ? -1 : 1);
    // An offset no zone has (beyond 14 hours) names no moment.
    const QDateTime moment(date, time, QTimeZone(offset));
    return moment.isValid() ? std::optional<QDateTime>(moment) : std::nullopt;
}
