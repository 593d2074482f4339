#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include "core/models/popup_item.h"
#include "platform/ui/dialog_route.h"

class InAppFormView;
class IconButton;
class QAbstractButton;
class QLabel;

namespace platform {
class NetworkImage;
}

// One dashboard popup in its dialog, of one of three kinds (each a class of its own): a form fills
// the window (PopupFormDialog); a video plays in a white card with its title and, when the popup
// has a form address, an "Open Link" button (PopupVideoCard); any other popup shows its picture in
// a small card, which opens the popup's form when tapped (PopupImageCard). A tap beside a card
// closes it, as its close button does.
class DesktopPopupDialog : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Form, Video, Image };

    static inline const QString formType = QStringLiteral("form");
    static inline const QString videoType = QStringLiteral("video");
    static inline const QString requiredFormTitle = QStringLiteral("Required Form");
    // The title of a card's form when the popup has none.
    static inline const QString formTitle = QStringLiteral("Form");
    static inline const QString openLinkText = QStringLiteral("Open Link");

    static Kind kindOf(const PopupItem& popup);
    // How the dialog of `popup` is shown: a form over the whole window and closed only by its own
    // button; a card inside the window, also closed by a tap on the barrier or Escape.
    static platform::DialogOptions dialogOptions(const PopupItem& popup);
    // The dialog of `popup`'s kind.
    static DesktopPopupDialog* create(PopupItem popup);

    ~DesktopPopupDialog() override;

    const PopupItem& popup() const { return m_popup; }
    Kind kind() const { return m_kind; }
    // The form a card opens: the popup's form address when it is a web address, else empty.
    const QString& formLink() const { return m_formLink; }
    IconButton* closeButton() const { return m_close; }
    bool isFormOpen() const { return m_formOpen; }
    // The form's page is still loading (a form popup only).
    bool isLoading() const;

    // What the dialog shows; nullptr where its kind has none.
    virtual InAppFormView* formView() const { return nullptr; }
    // The white card of a video or image popup.
    virtual QWidget* card() const { return nullptr; }
    virtual QWidget* videoPlayer() const { return nullptr; }
    virtual platform::NetworkImage* image() const { return nullptr; }
    virtual QLabel* titleLabel() const { return nullptr; }
    virtual QAbstractButton* openLinkButton() const { return nullptr; }

protected:
    DesktopPopupDialog(PopupItem popup, Kind kind, QWidget* parent);

    // The popup's title, or `fallback` when it has none.
    QString titleOr(const QString& fallback) const;
    void setCloseButton(IconButton* button) { m_close = button; }
    void closeDialog();
    // Opens the card's form over it, one at a time; nothing without a form address.
    static QCoro::Task<> openFormOf(QPointer<DesktopPopupDialog> self);

private:
    PopupItem m_popup;
    Kind m_kind;
    QString m_formLink;
    IconButton* m_close = nullptr;
    // Its form is open over it (one at a time).
    bool m_formOpen = false;
};
