/*
 * Each notification follows the field changes it announces, and hiding clears the picture along
 * with the flag.
 */
#include "app/states/popup_state.h"

void PopupState::showPopup(const QString& imageFile)
{
    m_imageFile.reset();
    notifyListeners();
    m_isVisible = true;
    m_imageFile = imageFile;
    notifyListeners();
}

void PopupState::hidePopup()
{
    m_isVisible = false;
    m_imageFile.reset();
    notifyListeners();
}
