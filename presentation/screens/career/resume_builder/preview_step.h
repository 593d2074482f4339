#pragma once

#include <QWidget>

#include <memory>

#include "core/models/resume_record.h"
#include "presentation/screens/career/resume_builder/resume_step.h"

class QLabel;

// The resume as a sheet, read from the record: full width as the last step with a Back button, or
// compact beside the form steps, following every edit. Until the resume sheet lands it shows the
// profile part of the record.
class PreviewStep final : public QWidget {
    Q_OBJECT
public:
    PreviewStep(
        std::shared_ptr<ResumeRecord> data, bool isCompact, ResumeStepAction onBack = {}, QWidget* parent = nullptr);

    bool isCompact() const { return m_isCompact; }
    // Reads the record again.
    void refresh();

private:
    std::shared_ptr<ResumeRecord> m_data;
    bool m_isCompact;
    QLabel* m_name = nullptr;
    QLabel* m_contact = nullptr;
    QLabel* m_address = nullptr;
    QLabel* m_bio = nullptr;
};
