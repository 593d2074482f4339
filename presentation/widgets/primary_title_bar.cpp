/*
 * Builds a bar of fixed height with a back button, a centred title and an empty space at the right
 * that balances the button. A click on the button becomes a back request to the navigator; the bar
 * closes nothing itself. The title's style is passed as a function that keeps the given size, so
 * it can be worked out again when the scale changes.
 */
#include "presentation/widgets/primary_title_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "app/constants/app_colors.h"
#include "platform/ui/navigator.h"
#include "platform/ui/text_style.h"
#include "platform/widgets/material_icons.h"
#include "presentation/widgets/custom_text_widget.h"
#include "presentation/widgets/global_app_bar.h"

using namespace Qt::StringLiterals;

PrimaryTitleBar::PrimaryTitleBar(const QString& title, double titleSize, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(u"primaryTitleBar"_s);
    setFixedHeight(GlobalAppBar::kToolbarHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(8);
    m_back = GlobalAppBar::iconButton(platform::MaterialIcons::arrowBack, u"Back"_s, this);
    m_back->setObjectName(u"titleBarBack"_s);
    m_back->setStyleSheet(u"QPushButton { border: none; border-radius: 20px; color: white; background: transparent; }"
                          "QPushButton:hover, QPushButton:focus { background: rgba(255, 255, 255, 40); }"_s);
    // The app's back request, so that a page can refuse or ask first.
    connect(m_back, &QPushButton::clicked, this, [this] { platform::Navigator::back(this); });
    row->addWidget(m_back);
    m_title = new QLabel(title, this);
    m_title->setObjectName(u"titleBarTitle"_s);
    m_title->setAlignment(Qt::AlignCenter);
    // The title's own width is left out of the layout's reckoning, so a long title cannot force
    // the window wider; the stretch gives it the room that is left.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    platform::applyScaledStyle(
        m_title, [titleSize] { return CustomTextWidget::headingTextBold(Qt::white, titleSize); });
    row->addWidget(m_title, 1);
    // Keeps the title centred on the bar.
    row->addSpacing(m_back->width());
}

QString PrimaryTitleBar::title() const
{
    return m_title->text();
}

// The button's background is transparent, so the colour painted here shows behind the white arrow.
void PrimaryTitleBar::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), AppColors::primaryColor);
}
