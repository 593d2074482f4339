/*
 * Builds the black panel that stands in for an unplayable video, with the message and button
 * centred between two stretches. The link is kept as it was given; a click hands it to the popup
 * manager, and a trimmed, strictly parsed copy decides whether the button is shown at all.
 */
#include "presentation/screens/dashboard/pages/home/popups/video_fallback.h"

#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "platform/ui/text_style.h"
#include "platform/ui/url_launcher.h"
#include "platform/widgets/material_icons.h"
#include "presentation/screens/dashboard/pages/home/popups/popup_manager.h"
#include "presentation/widgets/custom_text_widget.h"

using namespace Qt::StringLiterals;

VideoFallback::VideoFallback(QString message, QString link, std::optional<QString> label, QWidget* parent)
    : QWidget(parent)
    , m_message(std::move(message))
    , m_link(std::move(link))
{
    setObjectName(u"videoFallback"_s);
    // A QWidget subclass paints a style sheet background only with this attribute; the id selector
    // keeps the black off the label and button.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(u"#videoFallback { background: #000; }"_s);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    column->addStretch(1);

    // The parameter was moved into the member above, so the text must be read from the member.
    m_text = new QLabel(m_message, this);
    m_text->setObjectName(u"videoFallbackMessage"_s);
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setWordWrap(true);
    // Markup in the message is shown literally instead of being rendered as rich text.
    m_text->setTextFormat(Qt::PlainText);
    CustomTextWidget::plainText(QColor(255, 255, 255, 179), 14).applyTo(m_text);
    column->addWidget(m_text);

    m_button = new QPushButton(label.value_or(defaultLabel), this);
    m_button->setObjectName(u"videoFallbackButton"_s);
    m_button->setCursor(Qt::PointingHandCursor);
    m_button->setIcon(platform::MaterialIcons::icon(platform::MaterialIcons::openInNew, 18, Qt::white));
    m_button->setIconSize(QSize(18, 18));
    CustomTextWidget::plainText(Qt::white, 14).applyTo(m_button);
    m_button->setStyleSheet(u"QPushButton { background: #204184; color: #fff; border: 0; border-radius: 8px;"
                            " padding: 10px 18px; }"
                            " QPushButton:hover { background: #2a52a3; }"
                            " QPushButton:focus { outline: none; border: 2px solid #fff; }"_s);
    column->addWidget(m_button, 0, Qt::AlignHCenter);
    column->addStretch(1);

    // The returned task is not awaited: the click handler returns while the opening goes on by
    // itself.
    connect(m_button, &QPushButton::clicked, this, [this] { PopupManager::openLink(m_link); });
    // Only a web address leaves the app: for any other link the button could do nothing.
    m_button->setVisible(platform::UrlLauncher::isAllowed(QUrl(m_link.trimmed(), QUrl::StrictMode)));
}
