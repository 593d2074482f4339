/*
 * Supplies the look that the job dialogs have in common and the way they close. The painting and
 * the button styles work on the widget or the parent passed in and keep no state of their own,
 * while dismiss goes from a widget to the overlay around it.
 */
#include "presentation/screens/career/job_dialog_parts.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "platform/ui/dialog_route.h"
#include "presentation/screens/career/career_widgets.h"

using namespace Qt::StringLiterals;

namespace job_dialog {

// Fills the whole widget without an outline and leaves the corners unpainted, so the widget itself
// must not fill its background. It opens its own painter, so call it from paintEvent with no other
// painter active on the widget.
void paintDialogCard(QWidget* widget)
{
    QPainter p(widget);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(widget->rect()), 16, 16);
}

QPushButton* textButton(const QString& label, const QString& name, QWidget* parent, bool outlined)
{
    auto* button = new QPushButton(label, parent);
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    // The outlined style takes four colours and uses %4 twice, for the text and the border of a
    // disabled button; the bare style has no border and takes three.
    button->setStyleSheet(outlined
            ? u"QPushButton { background: white; color: %1; border: 1px solid %2; border-radius: 8px;"
              " padding: 9px 18px; font-weight: 600; } QPushButton:hover { background: %3; }"
              " QPushButton:disabled { color: %4; border-color: %4; }"_s.arg(CareerColors::darkTeal.name(),
                  CareerColors::border.name(), CareerColors::lightTeal.name(), CareerColors::disabledGrey.name())
            : u"QPushButton { background: transparent; color: %1; border: none; border-radius: 8px;"
              " padding: 9px 14px; font-weight: 600; } QPushButton:hover { background: %2; }"
              " QPushButton:disabled { color: %3; }"_s.arg(
                  CareerColors::teal.name(), CareerColors::lightTeal.name(), CareerColors::disabledGrey.name()));
    return button;
}

void dismiss(QWidget* dialog)
{
    // A widget outside an overlay gives null here, and the call then does nothing.
    if (platform::DialogOverlay* overlay = platform::DialogOverlay::of(dialog))
        overlay->dismiss();
}

QLabel* sectionHeading(const QString& text, QWidget* parent)
{
    return careerLabel(text, 38, 700, CareerColors::ink, parent);
}

}
