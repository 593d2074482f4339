/*
 * Sorts a popup by its type and holds what the kinds share: the title with a fallback, closing,
 * and opening a form over a card. One classification decides both the overlay options and the
 * class that gets built, so the two agree for the same popup. The constructor settles once whether
 * a card has a usable form address; opening the form later relies on that result alone.
 */
#include "presentation/screens/dashboard/pages/home/popups/desktop_popup_dialog.h"

#include "presentation/screens/dashboard/pages/home/popups/in_app_form_view.h"
#include "presentation/screens/dashboard/pages/home/popups/popup_form_dialog.h"
#include "presentation/screens/dashboard/pages/home/popups/popup_image_card.h"
#include "presentation/screens/dashboard/pages/home/popups/popup_manager.h"
#include "presentation/screens/dashboard/pages/home/popups/popup_video_card.h"

using namespace Qt::StringLiterals;

DesktopPopupDialog::Kind DesktopPopupDialog::kindOf(const PopupItem& popup)
{
    // The types are compared exactly, and anything that is neither a form nor a video, an empty or
    // unknown type included, ends as an image.
    if (popup.popupType() == formType)
        return Kind::Form;
    if (popup.popupType() == videoType)
        return Kind::Video;
    return Kind::Image;
}

platform::DialogOptions DesktopPopupDialog::dialogOptions(const PopupItem& popup)
{
    if (kindOf(popup) == Kind::Form) {
        platform::DialogOptions options = InAppFormView::dialogOptions();
        // Replaces the form view's own name, so that the dialogs of all kinds carry the same one.
        options.name = u"popupDialog"_s;
        return options;
    }
    platform::DialogOptions options;
    options.name = u"popupDialog"_s;
    options.barrierDismissible = true;
    // The card keeps its own distance from the window's edges.
    options.margin = 0;
    options.maxWidth = QWIDGETSIZE_MAX; // sized by the window, no card
    return options;
}

DesktopPopupDialog* DesktopPopupDialog::create(PopupItem popup)
{
    switch (kindOf(popup)) {
    case Kind::Form:
        return new PopupFormDialog(std::move(popup));
    case Kind::Video:
        return new PopupVideoCard(std::move(popup));
    case Kind::Image:
        break;
    }
    return new PopupImageCard(std::move(popup));
}

DesktopPopupDialog::DesktopPopupDialog(PopupItem popup, Kind kind, QWidget* parent)
    : QWidget(parent)
    , m_popup(std::move(popup))
    , m_kind(kind)
{
    setObjectName(u"desktopPopupDialog"_s);
    // A form popup shows its address itself and needs no link here. A link that formAddress turns
    // down leaves m_formLink empty, which makes openFormOf do nothing.
    if (m_kind != Kind::Form && !m_popup.formLink().isEmpty())
        m_formLink = PopupManager::formAddress(m_popup.formLink()).value_or(QString());
}

DesktopPopupDialog::~DesktopPopupDialog() = default;

bool DesktopPopupDialog::isLoading() const
{
    const InAppFormView* form = formView();
    return form && form->isLoading();
}

QString DesktopPopupDialog::titleOr(const QString& fallback) const
{
    const QString title = m_popup.title().trimmed();
    return title.isEmpty() ? fallback : title;
}

void DesktopPopupDialog::closeDialog()
{
    if (platform::DialogOverlay* overlay = platform::DialogOverlay::of(this))
        overlay->dismiss();
}

QCoro::Task<> DesktopPopupDialog::openFormOf(QPointer<DesktopPopupDialog> self)
{
    if (!self || self->m_formLink.isEmpty() || self->m_formOpen)
        co_return;
    const QString link = self->m_formLink;
    const QString title = self->titleOr(formTitle);
    // Set before the form opens, so that a second click during the wait returns at the check
    // above.
    self->m_formOpen = true;
    // Over this card, which stays open below the form.
    QCoro::Task<> closed = PopupManager::openForm(self, link, title);
    co_await std::move(closed);
    // The card may have been destroyed while the form was open, hence the second look at the
    // pointer.
    if (self)
        self->m_formOpen = false;
}
