/*
 * Builds the coloured strip under the camera and switches it between idle and loading. The
 * constructor stacks text, button and progress circle in one column, with spacers whose heights
 * are left open until applyMetrics sets them. setLoading then only changes the text and swaps
 * which of button and circle is visible. applyMetrics runs once at the end of construction and
 * again whenever the size configuration or the screen metrics change.
 */
#include "presentation/screens/face_register_verification/face_panel.h"

#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

#include "app/constants/app_colors.h"
#include "app/providers/app_provider.h"
#include "app/providers/screen_size_config.h"
#include "platform/ui/provider_registry.h"
#include "platform/ui/screen_util.h"
#include "platform/widgets/circular_progress_indicator.h"
#include "presentation/screens/face_register_verification/face_page.h"
#include "presentation/widgets/custom_main_button.h"
#include "presentation/widgets/custom_text_widget.h"
#include "presentation/widgets/responsive_dimension.h"

using namespace Qt::StringLiterals;

namespace {

constexpr double kGapShare = 0.015;
constexpr int kSidePadding = 16;

// Has no height of its own; applyMetrics must set one.
QWidget* gap()
{
    auto* spacer = new QWidget;
    spacer->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    return spacer;
}

}

FacePanel::FacePanel(const QString& buttonLabel, char16_t buttonIcon, std::function<void()> onPressed, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(u"facePanel"_s);
    setAutoFillBackground(true);
    QPalette primary = palette();
    primary.setColor(QPalette::Window, AppColors::primaryColor);
    setPalette(primary);
    // With a vertical Maximum policy the panel grows no taller than its content asks for, so the
    // spare height goes to the camera part.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);

    m_column = new QVBoxLayout(this);
    m_column->setSpacing(0);
    m_text = new QLabel(idleText);
    m_text->setObjectName(u"facePanelText"_s);
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setWordWrap(true);
    platform::applyScaledStyle(m_text, [] { return CustomTextWidget::bodyTextMedium(AppColors::white); });
    m_column->addWidget(m_text);
    m_middleGap = gap();
    m_column->addWidget(m_middleGap);

    CustomMainButton::Options options;
    options.label = buttonLabel;
    options.backgroundColor = AppColors::white;
    options.foregroundColor = AppColors::primaryColor;
    options.icon = buttonIcon;
    options.height = 50;
    options.radius = 20;
    options.onPressed = std::move(onPressed);
    m_button = new CustomMainButton(options);
    m_button->setObjectName(u"facePanelButton"_s);
    m_column->addWidget(m_button, 0, Qt::AlignHCenter);
    m_progress = new platform::CircularProgressIndicator(AppColors::white);
    m_progress->setObjectName(u"facePanelProgress"_s);
    // A hidden widget takes no room in the layout, so button and circle can stand one after the
    // other in the column and still seem to share one place.
    m_progress->hide();
    m_column->addWidget(m_progress, 0, Qt::AlignHCenter);
    m_bottomGap = gap();
    m_column->addWidget(m_bottomGap);

    // FacePage::windowHeight reads the size configuration first and the screen as a fallback, so a
    // change in either can alter the gaps and both are followed.
    connect(&AppProvider::registry().of<ScreenSizeConfig>(), &platform::ChangeNotifier::changed, this,
        &FacePanel::applyMetrics);
    connect(platform::ScreenMetrics::instance(), &platform::ScreenMetrics::changed, this, &FacePanel::applyMetrics);
    applyMetrics();
}

// May be called repeatedly with the same value, as the page does on each refresh. loadingText is
// not used when loading is false.
void FacePanel::setLoading(bool loading, const QString& loadingText)
{
    m_text->setText(loading ? loadingText : idleText);
    m_button->setVisible(!loading);
    m_progress->setVisible(loading);
}

void FacePanel::applyMetrics()
{
    // A window height of 800 gives 0.015 * 800 = 12 before the responsive adjustment. The result
    // is rounded to the nearest pixel, where a plain cast would cut 12.8 down to 12.
    const int dimension = int(std::lround(getResponsiveDimension(kGapShare * FacePage::windowHeight())));
    m_column->setContentsMargins(kSidePadding, dimension, kSidePadding, dimension);
    m_middleGap->setFixedHeight(dimension);
    m_bottomGap->setFixedHeight(dimension);
}
