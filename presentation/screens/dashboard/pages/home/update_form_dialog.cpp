/*
 * Shows the update form over the whole window and lets the caller await whether it was completed.
 * show() opens the dialog and suspends until its overlay is dismissed; the form's completed signal
 * leads there through close(true). The barrier does not dismiss it, and once shown it has its
 * route refuse back requests.
 */
#include "presentation/screens/dashboard/pages/home/update_form_dialog.h"

#include <QPainter>

#include "app/constants/app_colors.h"
#include "platform/ui/dialog_route.h"
#include "platform/ui/navigator.h"
#include "platform/ui/route.h"
#include "platform/widgets/material_icons.h"
#include "platform/widgets/painted_button.h"
#include "presentation/screens/dashboard/pages/home/updateform_widget.h"

using namespace Qt::StringLiterals;

namespace {

QCoro::Task<bool> refuse()
{
    co_return false;
}

// The reload button: the refresh icon alone.
class RefreshButton final : public platform::PaintedButton {
public:
    explicit RefreshButton(QWidget* parent)
        : platform::PaintedButton(u"Reload the form"_s, parent)
    {
        setObjectName(u"updateFormRefresh"_s);
    }
    QSize sizeHint() const override { return { 40, 40 }; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r(rect());
        if (isHovered() || isDown()) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0, 0, 0, isDown() ? 40 : 20));
            p.drawEllipse(r);
        }
        platform::MaterialIcons::paint(
            p, r, platform::MaterialIcons::refresh, r.height() * 0.6, AppColors::primaryColor);
        if (showsFocusRing())
            paintFocusRing(p, r.adjusted(1, 1, -1, -1), r.height() / 2, AppColors::primaryColor);
    }
};

}

UpdateFormDialog::UpdateFormDialog(const QUrl& address, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(u"updateFormDialog"_s);
    setAccessibleName(barrierLabel);
    m_form = new UpdateformWidget(address, this);
    m_refresh = new RefreshButton(this);
    // The widget asks for its own reload only while it is there.
    QPointer<UpdateformWidget> form = m_form;
    connect(m_refresh, &QAbstractButton::clicked, this, [form] {
        if (form)
            form->refreshWebView();
    });
    connect(m_form, &UpdateformWidget::completed, this, [this] { close(true); });
}

// The address is taken by value because a coroutine keeps its own copy across the wait, while a
// reference could outlive the caller's object.
QCoro::Task<bool> UpdateFormDialog::show(const QWidget* context, QUrl address)
{
    platform::DialogOptions options;
    options.name = routeName;
    options.barrierDismissible = false;
    options.transition = platform::DialogTransition::Fade;
    options.transitionMs = kTransitionMs;
    options.margin = 0;
    options.maxWidth = QWIDGETSIZE_MAX; // sized by the window, no card
    std::function<QWidget*()> build = [address] { return new UpdateFormDialog(address); };
    const QVariant result = co_await platform::showDialog(context, std::move(build), options);
    // A dialog that ends without a value gives an empty QVariant, which counts as false.
    co_return result.toBool();
}

QSize UpdateFormDialog::sizeHint() const
{
    return { QWIDGETSIZE_MAX, QWIDGETSIZE_MAX };
}

void UpdateFormDialog::close(bool result)
{
    // Its own overlay: whatever else is open above it stays as it is.
    if (platform::DialogOverlay* overlay = platform::DialogOverlay::of(this))
        overlay->dismiss(result);
}

// The overlay and its route are looked up here because the constructor runs before the dialog has
// been placed in them. Where one is not found, no refusal is set.
void UpdateFormDialog::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only the form closes it: a back request (key or button) is refused.
    platform::DialogOverlay* overlay = platform::DialogOverlay::of(this);
    platform::Navigator* navigator = overlay ? platform::Navigator::of(overlay) : nullptr;
    if (platform::Route* route = navigator ? navigator->routeOf(overlay) : nullptr)
        route->setWillPop(&refuse);
}

void UpdateFormDialog::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), Qt::white);
}

void UpdateFormDialog::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // At 1000 by 800 the strip is 40 high and the button 36, placed at 830, 2. At a height of 400
    // the strip is 20, but the button keeps its minimum of 28 and y is held at 0, so it reaches 8
    // px over the form. That is why it is raised.
    const int top = int(height() * 0.05);
    m_form->setGeometry(0, top, width(), height() - top);
    const int button = qBound(28, top - 4, 44);
    m_refresh->setGeometry(int(width() * 0.83), qMax(0, (top - button) / 2), button, button);
    m_refresh->raise();
}
