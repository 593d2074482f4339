#include "presentation/widgets/custom_scaffold_widget.h"

#include "app/constants/app_colors.h"
#include "platform/ui/screen_util.h"
#include "platform/ui/snack_bar.h"

using namespace Qt::StringLiterals;

void CustomScaffoldWidget::buildErrorSnackbar(const QWidget* context, const QString& message)
{
    platform::SnackBarOptions options;
    options.message = message;
    options.textStyle
        = platform::TextStyle { u"Poppins-Regular"_s, {}, platform::ScreenUtil::sp(14), AppColors::white, true };
    options.background = AppColors::red;
    // Like every other passing message of the program: clear of the window's edges.
    options.floating = true;
    platform::SnackBar::show(context, options);
}
