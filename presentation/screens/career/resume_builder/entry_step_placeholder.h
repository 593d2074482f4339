#pragma once

#include <QString>
#include <QWidget>

#include <memory>

#include "core/models/resume_record.h"
#include "presentation/screens/career/resume_builder/resume_step.h"

// A middle step of the wizard whose form is not built yet: its title, a note, and the step's Back
// and Next ("Save & Next" leads on, as there is nothing to save).
class EntryStepPlaceholder : public QWidget {
    Q_OBJECT
public:
    const std::shared_ptr<ResumeRecord>& data() const { return m_data; }

protected:
    EntryStepPlaceholder(const QString& objectName, const QString& title, std::shared_ptr<ResumeRecord> data,
        ResumeFieldChanged onChanged, ResumeStepAction onNext, ResumeStepAction onBack, QWidget* parent);

private:
    std::shared_ptr<ResumeRecord> m_data;
    ResumeFieldChanged m_onChanged;
};
