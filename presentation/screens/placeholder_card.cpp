/*
 * Fills a card with one centred, wrapping message, taken from PlaceholderPage so that both show
 * the same words, and restyles it whenever the screen metrics change.
 */
#include "presentation/screens/placeholder_card.h"

#include <QLabel>
#include <QVBoxLayout>

#include "app/constants/app_colors.h"
#include "platform/ui/screen_util.h"
#include "presentation/widgets/custom_text_widget.h"

PlaceholderCard::PlaceholderCard(const QString& objectName, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(objectName);
    auto* layout = new QVBoxLayout(this);
    m_message = new QLabel(PlaceholderPage::notAvailableText, this);
    m_message->setObjectName(QStringLiteral("placeholderCardMessage"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    layout->addWidget(m_message);
    // Called once by hand, since the changed signal brings only later changes of the metrics.
    applyTextSize();
    connect(
        platform::ScreenMetrics::instance(), &platform::ScreenMetrics::changed, this, &PlaceholderCard::applyTextSize);
}

void PlaceholderCard::applyTextSize()
{
    CustomTextWidget::bodyTextMedium(AppColors::txtBtnColor, 11).applyTo(m_message);
}
