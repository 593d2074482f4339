#pragma once

#include <QString>

#include <optional>

#include "core/notifiers/session_data_holder.h"
#include "platform/ui/change_notifier.h"

// Whether the captured-photo preview popup is up, and the picture file it shows. Kept across
// logout.
class PopupState final : public platform::ChangeNotifier, public SessionDataHolder {
    Q_OBJECT
public:
    bool isVisible() const { return m_isVisible; }
    const std::optional<QString>& imageFile() const { return m_imageFile; }

    // Drops the previous picture first (one notification), then shows the new one (another), so
    // that a preview of the same file name is drawn afresh.
    void showPopup(const QString& imageFile);
    void hidePopup();

    // Logout: the preview shows the previous student's photo.
    void clearSessionData() override
    {
        m_isVisible = false;
        m_imageFile.reset();
    }

private:
    bool m_isVisible = false;
    std::optional<QString> m_imageFile;
};
