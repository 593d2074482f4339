/*
 * Builds the error alert as a card inside a dialog overlay, and finds that card again in an
 * overlay. The factory fills in texts, colours and the single action, then wraps the card and
 * points the keyboard at its button; the caller reaches the card through apiErrorPopupCard() to
 * hear the press.
 */
#include "presentation/widgets/api_error_popup.h"

#include <QGraphicsDropShadowEffect>
#include <QPushButton>

#include "platform/ui/alert_dialog.h"
#include "platform/ui/dialog_route.h"
#include "platform/ui/screen_util.h"

using namespace Qt::StringLiterals;

namespace {

// Set on the card by the factory and compared by apiErrorPopupCard(), so both must use this
// constant.
constexpr auto kCardName = "apiErrorPopup";

// Text units scaled to the window.
platform::TextStyle textStyle(const QString& family, int weight, double textUnits, QColor color = Qt::black)
{
    return platform::TextStyle { family, weight, platform::ScreenUtil::sp(textUnits), color };
}

}

platform::DialogOverlay* createApiErrorPopup(const QString& title, const QString& message)
{
    platform::AlertContent content;
    content.title = title;
    content.titleStyle = textStyle(u"Roboto"_s, 700, 12);
    content.content = message;
    content.contentStyle = textStyle(u"Inter"_s, 400, 10);
    platform::AlertAction ok { u"OK"_s, textStyle(u"Roboto"_s, 500, 11, QColor(0x20, 0x41, 0x84)), {},
        u"apiErrorPopupOk"_s };
    // The label's own colour, 0x20 0x41 0x84 being 32 65 132, at an alpha of 20 out of 255; focus
    // uses 30.
    ok.hoverTint = QColor(32, 65, 132, 20);
    ok.focusTint = QColor(32, 65, 132, 30);
    ok.disabledColor = QColor(0x85, 0x85, 0x88);
    // The popup must outlast the press: ApiErrorPresenter may first await the logout and then
    // dismisses the overlay itself.
    ok.closes = false;
    content.actions = { ok };
    content.widest = true;

    auto* card = new platform::AlertDialog(content);
    card->setObjectName(QString::fromLatin1(kCardName));
    auto* shadow = new QGraphicsDropShadowEffect(card);
    shadow->setBlurRadius(24);
    shadow->setOffset(0, 6);
    shadow->setColor(QColor(0, 0, 0, 90));
    card->setGraphicsEffect(shadow);

    platform::DialogOptions options;
    options.barrierDismissible = false;
    // Comes in at once: the entry fade would take the place of the card's shadow.
    options.transitionMs = 0;
    options.margin = 40;
    options.name = u"apiErrorPopup"_s;
    auto* overlay = new platform::DialogOverlay(card, options);
    // The keyboard starts on "OK": Enter presses it.
    auto* button = card->findChild<QPushButton*>(u"apiErrorPopupOk"_s);
    // The button is found by the object name given to the action above and used directly, so the
    // two names must stay equal.
    button->setAutoDefault(true);
    overlay->setFocusProxy(button);
    return overlay;
}

// The cast alone would accept an AlertDialog of another kind; the object name tells them apart. A
// null overlay gives nullptr.
platform::AlertDialog* apiErrorPopupCard(const platform::DialogOverlay* overlay)
{
    auto* card = overlay ? qobject_cast<platform::AlertDialog*>(overlay->dialog()) : nullptr;
    return card && card->objectName() == QLatin1String(kCardName) ? card : nullptr;
}
