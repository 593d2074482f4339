/*
 * Builds a label as rich text, so that the star can have its own colour, and restyles it whenever
 * the screen metrics change.
 */
#include "presentation/screens/dashboard/pages/requests/widgets/field_label.h"

#include "app/constants/app_colors.h"
#include "platform/ui/screen_util.h"
#include "presentation/widgets/custom_text_widget.h"

using namespace Qt::StringLiterals;

FieldLabel::FieldLabel(const QString& text, bool required, QWidget* parent)
    : QLabel(parent)
    , m_text(text)
{
    setObjectName(u"fieldLabel"_s);
    setTextFormat(Qt::RichText);
    // The text is escaped because it is read as HTML: "A & B" becomes "A &amp; B" and still shows
    // as written.
    setText(required ? text.toHtmlEscaped() + u"<span style=\"color:%1\"> *</span>"_s.arg(AppColors::red.color().name())
                     : text.toHtmlEscaped());
    // Gives screen readers the plain text, without markup or star.
    setAccessibleName(text);
    connect(platform::ScreenMetrics::instance(), &platform::ScreenMetrics::changed, this, &FieldLabel::applyMetrics);
    applyMetrics();
}

void FieldLabel::applyMetrics()
{
    CustomTextWidget::bodyTextMedium(AppColors::blackPearl, 11).applyTo(this);
}
