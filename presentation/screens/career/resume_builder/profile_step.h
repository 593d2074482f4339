#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <memory>
#include <optional>

#include "core/models/resume_record.h"
#include "presentation/screens/career/resume_builder/resume_step.h"

class FormTextArea;
class FormTextField;
class ProfileProvider;
class QVBoxLayout;

// The wizard's first step: the student's contact and profile details with a photo. Every edit
// goes into the record at once (so the preview follows the typing); "Save & Next" sends the
// profile, with a photo picked in this visit, and leads on once the backend took it.
class ProfileStep final : public QWidget {
    Q_OBJECT
public:
    ProfileStep(std::shared_ptr<ResumeRecord> record, ResumeFieldChanged onChanged, ResumeStepAction onNext,
        QWidget* parent = nullptr);

    // The picture chosen in this visit of the step; none until one is.
    const std::optional<QString>& pickedImage() const { return m_pickedImage; }

    // Runs every field's check and shows the messages; true when none has one.
    bool validateForm();
    QCoro::Task<> handleSaveAndNext();
    QCoro::Task<> pickProfileImage();

    // The checks of the fields that have more than the input filter: the text is trimmed, an empty
    // one is valid, and the filter's message comes first.
    static std::optional<QString> validateEmail(const QString& text);
    static std::optional<QString> validateLinkedIn(const QString& text);
    static QString linkedInMessage();

private:
    struct Field {
        QString key;
        FormTextField* line = nullptr;
        FormTextArea* area = nullptr;
    };

    FormTextField* addLineField(
        const QString& label, const QString& key, std::function<std::optional<QString>(const QString&)> validator);
    void edited(const QString& key, const QString& text);
    // The photo circle for the picked file, the record's address or neither.
    QWidget* buildProfileImageWidget();
    void showProfileImage();
    // The Save button, or the progress ring while a save runs.
    void refresh();
    ProfileProvider& provider() const;

    std::shared_ptr<ResumeRecord> m_data;
    ResumeFieldChanged m_onChanged;
    ResumeStepAction m_onNext;
    std::optional<QString> m_pickedImage;
    QList<Field> m_fields;
    QWidget* m_photoFrame = nullptr;
    QWidget* m_photo = nullptr;
    QWidget* m_actions = nullptr;
    QWidget* m_saving = nullptr;
};
