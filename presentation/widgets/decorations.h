#pragma once

class QWidget;

namespace platform {
class SvgPicture;
}

// The decorative pictures of the sign-in screens and the course cards, each placed into the
// widget that stacks them over a page (`stack`) and kept there as it resizes.

// "assets/svgs/header_design.svg" at the top-left corner. The height and width are converted to
// height and width units twice, once here and once by the picture: the box is height × the
// height factor² by width × the width factor², and the picture is contained in it.
platform::SvgPicture* buildHeader(QWidget* stack, double height, double width);

// "assets/svgs/footer_design.svg" at the bottom-left corner, as wide as the window and 155 height
// units high, stretched to fill that box.
platform::SvgPicture* buildFooter(QWidget* stack);

// "assets/svgs/icons/courses.svg" at the right edge, 30 pixels from the top and the bottom (so as
// high as the stack less 60) and 155 width units wide, stretched, in a grey-to-black gradient.
platform::SvgPicture* buildBgCourseShape(QWidget* stack);
