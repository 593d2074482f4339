#include "presentation/screens/career/resume_builder/preview_step.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "platform/widgets/material_icons.h"
#include "presentation/screens/career/resume_builder/form_button.h"
#include "presentation/screens/career/resume_builder/form_style.h"
#include "presentation/screens/placeholder_page.h"

using namespace Qt::StringLiterals;

namespace {

QLabel* line(QWidget* parent, const QString& name, const platform::TextStyle& style)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    style.applyTo(label);
    return label;
}

}

PreviewStep::PreviewStep(std::shared_ptr<ResumeRecord> data, bool isCompact, ResumeStepAction onBack, QWidget* parent)
    : QWidget(parent)
    , m_data(std::move(data))
    , m_isCompact(isCompact)
{
    setObjectName(isCompact ? u"sidePreview"_s : u"previewStep"_s);

    auto* sheet = new QWidget;
    sheet->setObjectName(u"resumeSheet"_s);
    // Its own rule: the scroll area around it makes its page transparent.
    sheet->setAttribute(Qt::WA_StyledBackground);
    sheet->setStyleSheet(u"QWidget#resumeSheet { background: white; }"_s);
    auto* column = new QVBoxLayout(sheet);
    column->setContentsMargins(28, 28, 28, 28);
    column->setSpacing(8);
    m_name = line(sheet, u"previewName"_s, FormStyle::text(22, 700, FormStyle::accentColor));
    m_contact = line(sheet, u"previewContact"_s, FormStyle::text(13, 400, FormStyle::mutedTextColor));
    m_address = line(sheet, u"previewAddress"_s, FormStyle::text(13, 400, FormStyle::mutedTextColor));
    m_bio = line(sheet, u"previewBio"_s, FormStyle::text(14));
    auto* rule = new QWidget(sheet);
    rule->setFixedHeight(2);
    rule->setStyleSheet(u"background: %1;"_s.arg(FormStyle::accentColor.name()));
    auto* note = line(sheet, u"placeholderMessage"_s, FormStyle::text(13, 400, FormStyle::mutedTextColor));
    note->setText(PlaceholderPage::notAvailableText);
    for (QWidget* w : { static_cast<QWidget*>(m_name), static_cast<QWidget*>(m_contact),
             static_cast<QWidget*>(m_address), rule, static_cast<QWidget*>(m_bio), static_cast<QWidget*>(note) })
        column->addWidget(w);
    column->addStretch(1);

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(FormStyle::scrollAreaStyle());
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(sheet);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(isCompact ? 20 : 24, 20, isCompact ? 20 : 24, isCompact ? 20 : 12);
    layout->setSpacing(12);
    if (!isCompact) {
        // Back only: the export comes with the resume sheet.
        auto* bar = new QHBoxLayout;
        auto* back = new FormButton(u"Back"_s, FormButton::Kind::Outlined, platform::MaterialIcons::arrowBack, this);
        back->setObjectName(u"backButton"_s);
        connect(back, &QAbstractButton::clicked, this, [onBack] {
            if (onBack)
                onBack();
        });
        bar->addWidget(back);
        bar->addStretch(1);
        layout->addLayout(bar);
    }
    layout->addWidget(scroll, 1);
    refresh();
}

void PreviewStep::refresh()
{
    const ResumeRecord& r = *m_data;
    const QString name = r.text(u"name"_s).trimmed();
    m_name->setText(name.isEmpty() ? u"Your Name"_s : name);
    QStringList phone;
    for (const auto& key : { u"countryCode"_s, u"cityCode"_s, u"contactNumber"_s })
        if (!r.text(key).trimmed().isEmpty())
            phone << r.text(key).trimmed();
    QStringList contact;
    for (const QString& part : { r.text(u"email"_s).trimmed(), phone.join(u' '), r.text(u"linkedinUrl"_s).trimmed() })
        if (!part.isEmpty())
            contact << part;
    m_contact->setText(contact.join(u"  |  "_s));
    m_contact->setVisible(!contact.isEmpty());
    m_address->setText(r.text(u"address"_s).trimmed());
    m_address->setVisible(!m_address->text().isEmpty());
    m_bio->setText(r.text(u"bio"_s).trimmed());
    m_bio->setVisible(!m_bio->text().isEmpty());
}
