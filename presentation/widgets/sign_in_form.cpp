/*
 * Makes the parts of a sign-in form: the column with the logo, the e-mail field's options, the
 * message label and the button with its spinner. The functions keep no state, and the caller
 * places and completes what they return. Which of button and spinner is visible is not set here;
 * the caller gets both and swaps them.
 */
#include "presentation/widgets/sign_in_form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/constants/app_colors.h"
#include "core/utils/string_utils.h"
#include "platform/ui/busy_focus.h"
#include "platform/ui/text_style.h"
#include "platform/widgets/circular_progress_indicator.h"
#include "platform/widgets/material_icons.h"
#include "presentation/widgets/centered_scroll_column.h"
#include "presentation/widgets/custom_main_button.h"
#include "presentation/widgets/global_svg_widget.h"

using namespace Qt::StringLiterals;

namespace SignInForm {

// The layout is installed on the form at once, so the form must not have a layout yet: Qt refuses
// a second one.
QVBoxLayout* startColumn(QWidget* form)
{
    auto* rows = new QVBoxLayout(form);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    rows->addWidget(GlobalSvgWidget::svgImages(u"assets/svgs/velmora_logo_blue.svg"_s), 0, Qt::AlignHCenter);
    rows->addWidget(new WindowGap(0.10));
    return rows;
}

// The options keep plain pointers to both arguments, so the controller and the focus node must
// outlive the use of the options.
CustomTextField::Options emailOptions(platform::TextEditingController& controller, platform::FocusNode& focus)
{
    CustomTextField::Options email;
    email.labelText = u"Email Address"_s;
    email.hintText = u"Enter your email"_s;
    email.prefixIcon = platform::MaterialIcons::mailOutline;
    email.color = AppColors::primaryColor;
    email.controller = &controller;
    email.focusNode = &focus;
    email.inputFilters = { &removeSpaces };
    return email;
}

// The label has no parent yet; adding it to a form's layout gives it one.
QLabel* errorLabel(const QString& objectName, std::function<platform::TextStyle()> style)
{
    auto* label = new QLabel;
    label->setObjectName(objectName);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter);
    platform::applyScaledStyle(label, std::move(style));
    return label;
}

// Adding the button and the spinner to the slot's layout makes them children of the slot, so
// deleting the slot deletes both. The slot itself has no parent until the caller places it.
BusyButton busyButton(const QString& label, std::function<void()> onPressed)
{
    CustomMainButton::Options options;
    options.label = label;
    options.backgroundColor = AppColors::primaryColor;
    options.foregroundColor = AppColors::white;
    options.height = 50;
    options.radius = 10;
    options.onPressed = std::move(onPressed);
    BusyButton busy;
    busy.button = new CustomMainButton(options);
    busy.spinner = new platform::CircularProgressIndicator(AppColors::primaryColor);
    busy.slot = new QWidget;
    auto* slotLayout = new QHBoxLayout(busy.slot);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    slotLayout->addWidget(busy.button, 0, Qt::AlignCenter);
    slotLayout->addWidget(busy.spinner, 0, Qt::AlignCenter);
    // A hidden widget takes no room in a box layout, so without this minimum the slot could shrink
    // to the spinner's height.
    busy.slot->setMinimumHeight(busy.button->sizeHint().height());
    // A press from the keyboard leaves the focus on the spinner, not on the e-mail field.
    platform::keepFocusWhileBusy(busy.button, busy.spinner);
    return busy;
}

}
