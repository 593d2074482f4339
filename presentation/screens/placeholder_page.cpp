#include "presentation/screens/placeholder_page.h"

#include <QLabel>
#include <QVBoxLayout>

#include "app/constants/app_colors.h"
#include "platform/ui/navigator.h"
#include "presentation/widgets/custom_back_pop.h"
#include "presentation/widgets/custom_text_widget.h"

using namespace Qt::StringLiterals;

PlaceholderPage::PlaceholderPage(const QString& objectName, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(objectName);
    setAutoFillBackground(true);
    QPalette cream = palette();
    cream.setColor(QPalette::Window, AppColors::creamColor);
    setPalette(cream);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(60, 60, 60, 60);
    layout->addStretch(1);
    m_message = new QLabel(notAvailableText, this);
    m_message->setObjectName(u"placeholderMessage"_s);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    layout->addWidget(m_message);
    layout->addStretch(1);

    // Over the page's top left corner; shown once the page knows it has a route below it.
    m_back = new CustomBackPop(this);
    m_back->move(0, 0);
    m_back->hide();
    applyTextSize();
}

void PlaceholderPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A page pushed over another one goes back to it; a tab's page of the dashboard is left by its
    // tabs (and the back keys, which lead Home).
    platform::Navigator* nav = platform::Navigator::of(this);
    platform::Route* route = nav ? nav->routeOf(this) : nullptr;
    m_back->setVisible(route && !nav->isFirst(route));
    m_back->raise();
}

void PlaceholderPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    applyTextSize();
}

void PlaceholderPage::applyTextSize()
{
    CustomTextWidget::bodyTextMedium(AppColors::primaryColor, 16).applyTo(m_message);
}
