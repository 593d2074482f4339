#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <QCoroTask>

#include <memory>

#include "core/models/resume_record.h"
#include "presentation/screens/career/resume_builder/resume_step.h"

class FormButton;
class QLabel;
class PreviewProvider;
class QScrollArea;
class QVBoxLayout;
namespace platform {
class FlowLayout;
}

// The resume as a sheet, read from the record on every change: full width as the last step, with
// Back and "Export PDF", or compact beside the form steps. Export saves or prints the resume's PDF
// and then uploads it as one of the student's resumes.
class PreviewStep final : public QWidget {
    Q_OBJECT
public:
    PreviewStep(
        std::shared_ptr<ResumeRecord> record, bool isCompact, ResumeStepAction onBack = {}, QWidget* parent = nullptr);

    enum class PdfAction { Save, Print };

    // The experience entries of one kind, under the name they are shown with.
    struct ExperienceGroup {
        QString name;
        ResumeEntryList entries;
    };
    // The groups in the order of their first entry; names compared exactly.
    static QList<ExperienceGroup> groupByExperienceType(const ResumeEntryList& experience);
    // The "Tel:" chip's text: the non-empty codes and the phone, joined by spaces.
    static QString phoneLine(const ResumeRecord& record);
    // The first name shown in capitals for an empty name.
    static inline const QString placeholderName = QStringLiteral("Your Name");

    bool isCompact() const { return m_isCompact; }
    // Whether an export runs, from the choice in the options until its upload has ended.
    bool isExporting() const { return m_exporting; }
    // How long the sheet below the name waits for more changes before it is drawn again.
    static constexpr int kSheetRebuildMs = 150;

    // Reads the record again: the name and the contact chips at once, the sheet below them once
    // a burst of changes (typing) has gone on for kSheetRebuildMs, at the scroll position it had.
    void refresh();

    // The "Resume Options" dialog; a choice runs its export, a tap outside nothing.
    QCoro::Task<> showPdfOptionsModal();
    // Builds the PDF once, saves or prints it, and uploads it when that was not cancelled.
    QCoro::Task<> processPdfAction(PdfAction action);

private:
    void buildHeader();
    void rebuildSheet();
    // What follows the name and the contact chips: the sections.
    QWidget* buildSheet();
    QWidget* buildProfileImageWidget(const QString& address);
    void updateActions();
    void showFailure(const QString& message);
    PreviewProvider& provider() const;

    std::shared_ptr<ResumeRecord> m_data;
    bool m_isCompact;
    bool m_exporting = false;
    QVBoxLayout* m_sheetLayout = nullptr;
    QScrollArea* m_scroll = nullptr;
    QTimer m_sheetDue;
    QStringList m_chipTexts;
    QPointer<QWidget> m_body;
    QWidget* m_photoSlot = nullptr;
    QPointer<QWidget> m_photo;
    QLabel* m_name = nullptr;
    platform::FlowLayout* m_chips = nullptr;
    QString m_photoAddress;
    FormButton* m_export = nullptr;
    QWidget* m_uploading = nullptr;
};
