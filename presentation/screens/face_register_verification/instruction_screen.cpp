/*
 * Builds a fixed page entirely in the constructor: header and footer, a scrolling column with
 * picture, title and text, then the back and start buttons. The column covers the whole page and
 * is placed before both buttons; Qt stacks later siblings above earlier ones, so this order keeps
 * the buttons visible and clickable. Picture size and text styles are passed as functions, not as
 * fixed values. Pressing start hands over to the registration route through the navigator.
 */
#include "presentation/screens/face_register_verification/instruction_screen.h"

#include <QLabel>
#include <QVBoxLayout>

#include "app/constants/app_colors.h"
#include "app/routes/app_routes.h"
#include "platform/ui/navigator.h"
#include "platform/ui/positioned.h"
#include "platform/widgets/svg_picture.h"
#include "presentation/widgets/centered_scroll_column.h"
#include "presentation/widgets/custom_back_pop.h"
#include "presentation/widgets/custom_main_button.h"
#include "presentation/widgets/custom_text_widget.h"
#include "presentation/widgets/decorations.h"
#include "presentation/widgets/global_svg_widget.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kPictureSide = 200;
constexpr int kTextPadding = 50;
constexpr int kButtonBottom = 50;
// With an inset of 10 the visible circle starts 20 pixels from the left and top edges.
constexpr int kBackInset = 10; // the button's own circle sits 10 more pixels in

}

QString InstructionScreen::instructionText()
{
    // Adjacent literals join into one string. A piece without leading line breaks continues the
    // point above it, so the space at the end of the piece before must stay.
    return u"Please make sure that:"_s
           u"\n\n⚈ There is no light reflecting the camera from background. That only your face is visible in the "
           u"camera. No other object or part of body is covering your face. "_s
           u"\n\n⚈ Your face is facing front towards the camera. "_s
           u"\n\n⚈  If you are wearing spectacles (glasses) then make sure there is no reflection of screen showing on "
           u"glasses, or remove them and then take picture. "_s
           u"\n\n⚈ Once picture is taken, wait for some time to update your data and don't move camera quickly."_s;
}

// The picture is returned without a parent; the constructor's layout adopts it when it is added.
platform::SvgPicture* InstructionScreen::buildPicture()
{
    auto* picture = GlobalSvgWidget::scaledPicture(u"assets/svgs/face_verification.svg"_s, platform::BoxFit::Contain,
        [] { return QSizeF(kPictureSide, kPictureSide); });
    picture->setObjectName(u"instructionPicture"_s);
    return picture;
}

InstructionScreen::InstructionScreen(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(u"instructionScreen"_s);
    // A plain child widget paints its palette's window colour only with this switched on; without
    // it the cream set below would not show.
    setAutoFillBackground(true);
    QPalette cream = palette();
    cream.setColor(QPalette::Window, AppColors::creamColor);
    setPalette(cream);
    buildHeader(this, 200, 200);
    buildFooter(this);

    auto* column = new QWidget;
    column->setObjectName(u"instructionColumn"_s);
    auto* rows = new QVBoxLayout(column);
    rows->setContentsMargins(0, 0, 0, 0);
    // With margins and spacing at zero, the vertical distances come only from the gap widgets and
    // the explicit spacing at the end.
    rows->setSpacing(0);
    rows->addWidget(new WindowGap(0.05, true));
    rows->addWidget(new WindowGap(0.02, true));
    rows->addWidget(buildPicture(), 0, Qt::AlignHCenter);
    rows->addWidget(new WindowGap(0.02, true));
    auto* title = new QLabel(titleText);
    title->setObjectName(u"instructionTitle"_s);
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    platform::applyScaledStyle(title, [] { return CustomTextWidget::headingTextBold(AppColors::primaryColor); });
    rows->addWidget(title);
    rows->addWidget(new WindowGap(0.02, true));
    m_text = new QLabel(instructionText());
    m_text->setObjectName(u"instructionText"_s);
    m_text->setAlignment(Qt::AlignJustify | Qt::AlignTop);
    m_text->setWordWrap(true);
    // 50 pixels on each side make the text wrap 100 pixels narrower than the label itself.
    m_text->setContentsMargins(kTextPadding, 0, kTextPadding, 0);
    platform::applyScaledStyle(m_text, [] { return CustomTextWidget::bodyTextNormal(AppColors::primaryColor, 5); });
    rows->addWidget(m_text);
    // Room for the button below the column, so that the last point never hides under it.
    rows->addSpacing(kButtonBottom + 60);

    platform::Positioned::place(
        new CenteredScrollColumn(column, 1.0), this, { .left = 0, .top = 0, .right = 0, .bottom = 0 });

    auto* back = new CustomBackPop;
    back->setObjectName(u"instructionBack"_s);
    platform::Positioned::place(back, this, { .left = kBackInset, .top = kBackInset });

    CustomMainButton::Options options;
    options.label = getStartedText;
    options.backgroundColor = AppColors::primaryColor;
    options.foregroundColor = AppColors::white;
    // Height 50 above a bottom distance of 50 puts the button's top edge 100 pixels up. The column
    // ends with 50 + 60 = 110 free pixels, which leaves 10 to spare; a taller button needs more
    // spacing there.
    options.height = 50;
    options.radius = 10;
    // Replacing the route takes this page off the stack, so going back from registration does not
    // return here. Capturing the page is fine because the button is its descendant and goes with
    // it.
    options.onPressed = [this] {
        if (platform::Navigator* nav = platform::Navigator::of(this))
            nav->pushReplacementNamed(AppRoutes::faceRegistration);
    };
    auto* start = new CustomMainButton(options);
    start->setObjectName(u"getStartedButton"_s);
    // The strip is pinned left and right and so spans the page; equal stretches on both sides keep
    // the button centred at any width.
    auto* bottom = new QWidget;
    auto* row = new QHBoxLayout(bottom);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    row->addWidget(start);
    row->addStretch(1);
    platform::Positioned::place(bottom, this, { .left = 0, .right = 0, .bottom = kButtonBottom });
}
