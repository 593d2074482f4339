#pragma once

#include "app/providers/form_requests/attachment_form_state.h"

// The new student card form (id "7"): the reason-type list, the reason, the attachment and the
// address of the current card picture.
class NewCardRequestProvider final : public AttachmentFormState {
    Q_OBJECT
public:
    NewCardRequestProvider()
        : AttachmentFormState(RequestFormShape::newCardRequest)
    { }

    const FormOptionList& reasonType() const { return optionList(0); }
    const QString& currentImage() const { return m_currentImage; }

    void setSelectedReasonType(const QString& name) { selectOption(0, name); }
    void setDropdownOptions(FormOptions reasonTypes) { replaceOptions({ std::move(reasonTypes) }); }
    void setReasonTypeCompulsoryMap(QMap<QString, QString> map) { setCompulsoryMap(std::move(map)); }
    void setCurrentImage(const QString& address)
    {
        m_currentImage = address;
        notifyListeners();
    }

protected:
    void clearMore() override
    {
        AttachmentFormState::clearMore();
        m_currentImage.clear();
    }

private:
    QString m_currentImage;
};
