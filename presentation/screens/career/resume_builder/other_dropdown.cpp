/*
 * Ties a drop-down and a free-text field to one resume entry, which holds the choice under three
 * keys. A pick goes through choose(), which writes the entry and then calls refresh() to show it;
 * typing writes the entry directly. refresh() derives the items, the chosen item and the text
 * field's visibility from the entry and the last source. Code that changes the entry from outside
 * has to call refresh() itself.
 */
#include "presentation/screens/career/resume_builder/other_dropdown.h"

#include <QVBoxLayout>

#include "core/utils/input_sanitizer.h"
#include "platform/widgets/circular_progress_indicator.h"
#include "presentation/screens/career/resume_builder/form_dropdown_field.h"
#include "presentation/screens/career/resume_builder/form_style.h"
#include "presentation/screens/career/resume_builder/form_text_field.h"

using namespace Qt::StringLiterals;

namespace {
constexpr int kSpinnerSize = 22;
constexpr int kCustomGap = 8;
}

OtherDropdown::OtherDropdown(
    ResumeEntryPtr entry, OtherChoiceKeys keys, Texts texts, std::function<void()> onChanged, QWidget* parent)
    : QWidget(parent)
    , m_entry(std::move(entry))
    , m_keys(std::move(keys))
    , m_onChanged(std::move(onChanged))
{
    setObjectName(u"choice_"_s + m_keys.value);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kCustomGap);

    m_dropdown = new FormDropdownField(texts.label, texts.hint, this);
    connect(m_dropdown, &FormDropdownField::chosen, this, &OtherDropdown::choose);
    column->addWidget(m_dropdown);
    auto* spinner = new platform::CircularProgressIndicator(FormStyle::accentColor, this);
    spinner->setObjectName(u"optionsLoading"_s);
    spinner->setStrokeWidth(2.5);
    spinner->setFixedSize(kSpinnerSize, kSpinnerSize);
    m_loading = spinner;
    m_loading->hide();
    column->addWidget(m_loading, 0, Qt::AlignLeft);

    LineInputOptions options;
    options.labelText = texts.customLabel;
    options.validator
        = [label = texts.filterLabel](const QString& text) { return sanitizeAndValidateInput(text, label, false); };
    // m_custom is read when the callback runs, since the field is only created from these options
    // further down. The text is stored even when the check fails: validate() here only updates the
    // message.
    options.onChanged = [this](const QString& text) {
        m_custom->validate();
        m_entry->insert(m_keys.custom, text);
        m_entry->insert(m_keys.value, text);
        // The text belongs to "Other" even when only the value said so: the field stays.
        m_entry->insert(m_keys.flag, true);
        if (m_onChanged)
            m_onChanged();
    };
    m_custom = new FormTextField(options, this);
    m_custom->setObjectName(u"field_"_s + m_keys.custom);
    column->addWidget(m_custom);
    refresh();
}

bool OtherDropdown::isOther(const QString& text)
{
    return text.trimmed().toLower() == u"other";
}

bool OtherDropdown::isCustom(const ResumeEntry& entry, const OtherChoiceKeys& keys)
{
    return entry.isTrue(keys.flag) || isOther(entry.text(keys.value));
}

QStringList OtherDropdown::optionsFor(const QStringList& source, const ResumeEntry& entry, const OtherChoiceKeys& keys)
{
    QStringList options = source;
    if (std::none_of(options.cbegin(), options.cend(), [](const QString& o) { return isOther(o); }))
        options.append(u"Other"_s);
    const QString value = entry.text(keys.value);
    // With the source A, B and a saved value C the items become C, A, B, Other. For a custom
    // choice the value is the student's own text, which must not appear as an item.
    if (!value.isEmpty() && !options.contains(value) && !isCustom(entry, keys))
        options.prepend(value);
    return options;
}

QString OtherDropdown::choiceFor(const QStringList& options, const ResumeEntry& entry, const OtherChoiceKeys& keys)
{
    // Returns the item as the source spells it, such as "OTHER", so that it matches an entry of
    // the list.
    if (isCustom(entry, keys)) {
        const auto other = std::find_if(options.cbegin(), options.cend(), [](const QString& o) { return isOther(o); });
        return other != options.cend() ? *other : QString();
    }
    return entry.text(keys.value);
}

void OtherDropdown::setSource(const QStringList& source, bool loading)
{
    m_source = source;
    m_dropdown->setVisible(!loading);
    m_loading->setVisible(loading);
    // Runs while loading too: an empty source still yields "Other" and a saved value.
    refresh();
}

void OtherDropdown::refresh()
{
    const QStringList options = optionsFor(m_source, *m_entry, m_keys);
    m_dropdown->setItems(options, choiceFor(options, *m_entry, m_keys));
    const bool custom = isCustom(*m_entry, m_keys);
    m_custom->setVisible(custom);
    const QString text = m_entry->text(m_keys.custom);
    // An equal text is left alone, so a refresh during typing does not touch the field.
    if (custom && m_custom->text() != text)
        m_custom->controller()->setText(text);
}

bool OtherDropdown::validate()
{
    // isHidden() is true only for a field hidden explicitly, so the check still runs when a parent
    // is not on screen.
    return m_custom->isHidden() || m_custom->validate();
}

void OtherDropdown::choose(const QString& item)
{
    if (isOther(item)) {
        m_entry->insert(m_keys.flag, true);
        m_entry->insert(m_keys.value, u"Other"_s);
        // Text typed for an earlier "Other" is not overwritten.
        if (!m_entry->contains(m_keys.custom))
            m_entry->insert(m_keys.custom, QString());
    } else {
        m_entry->insert(m_keys.flag, false);
        m_entry->insert(m_keys.value, item);
    }
    refresh();
    if (m_onChanged)
        m_onChanged();
}
