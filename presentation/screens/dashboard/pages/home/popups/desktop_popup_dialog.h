#pragma once

#include <QMargins>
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

// One dashboard popup in its dialog: a form fills the window; a video plays in a white card with
// its title and, when the popup has a form address, an "Open Link" button; any other popup shows
// its picture in a small card, which opens the popup's form when tapped. A tap beside a card closes
// it, as its close button does.
class DesktopPopupDialog final : public QWidget {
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

    explicit DesktopPopupDialog(PopupItem popup, QWidget* parent = nullptr);
    ~DesktopPopupDialog() override;

    const PopupItem& popup() const { return m_popup; }
    Kind kind() const { return m_kind; }
    // The form a card opens: the popup's form address when it is a web address, else empty.
    const QString& formLink() const { return m_formLink; }
    // The form's page is still loading (a form popup only).
    bool isLoading() const;

    InAppFormView* formView() const { return m_form; }
    // The white card of a video or image popup, nullptr for a form.
    QWidget* card() const { return m_card; }
    QWidget* videoPlayer() const { return m_video; }
    platform::NetworkImage* image() const { return m_image; }
    QLabel* titleLabel() const { return m_title; }
    IconButton* closeButton() const { return m_close; }
    QAbstractButton* openLinkButton() const { return m_openLink; }
    bool isFormOpen() const { return m_formOpen; }

    // The video card's player is ready: nothing more to do, the player shows itself.
    void revealNow() { }

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Layout {
        QRect card; // in the dialog
        int titleHeight = 0;
        int mediaHeight = 0;
    };

    void buildFullScreenForm();
    void buildVideoPopup();
    void buildImagePopup();
    void buildTitle(int pixels, Qt::Alignment alignment, bool wrap);
    // The popup's title, or `fallback` when it has none.
    QString titleOr(const QString& fallback) const;
    QMargins outset() const;
    // Where the card goes for a window of the overlay's size.
    Layout layoutFor(QSize screen) const;
    Layout videoLayout(QSize screen) const;
    Layout imageLayout(QSize screen) const;
    QSize screenSize() const;
    void placeChildren();
    void relayout();
    void closeDialog();
    static QCoro::Task<> openFormOf(QPointer<DesktopPopupDialog> self);

    PopupItem m_popup;
    Kind m_kind;
    QString m_formLink;
    InAppFormView* m_form = nullptr;
    QWidget* m_card = nullptr;
    QWidget* m_video = nullptr;
    platform::NetworkImage* m_image = nullptr;
    QLabel* m_title = nullptr;
    IconButton* m_close = nullptr;
    QAbstractButton* m_openLink = nullptr;
    // Its form is open over it (one at a time).
    bool m_formOpen = false;
};
