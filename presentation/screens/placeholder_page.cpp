#include "presentation/screens/placeholder_page.h"

#include <QLabel>
#include <QVBoxLayout>

#include "platform/ui/screen_util.h"
#include "platform/ui/text_style.h"

using namespace Qt::StringLiterals;

PlaceholderPage::PlaceholderPage(const QString& objectName, const QString& routeName, QWidget* parent)
    : QWidget(parent)
    , m_routeName(routeName)
{
    setObjectName(objectName);
    auto* layout = new QVBoxLayout(this);
    layout->addStretch(1);
    m_name = new QLabel(routeName, this);
    m_name->setObjectName(u"placeholderRouteName"_s);
    m_name->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_name);
    m_detail = new QLabel(this);
    m_detail->setObjectName(u"placeholderDetail"_s);
    m_detail->setAlignment(Qt::AlignCenter);
    m_detail->hide();
    layout->addWidget(m_detail);
    layout->addStretch(1);
    applyTextSize();
}

void PlaceholderPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    applyTextSize();
}

void PlaceholderPage::applyTextSize()
{
    // Text sizes are in design units under the frame's fixed text scale.
    const double scale = platform::MediaQuery::of().textScale;
    QFont font = m_name->font();
    font.setPixelSize(int(platform::TextStyle::legibleSize(platform::ScreenUtil::sp(24) * scale)));
    font.setBold(true);
    m_name->setFont(font);
    QFont detail = m_detail->font();
    detail.setPixelSize(int(platform::TextStyle::legibleSize(platform::ScreenUtil::sp(12) * scale)));
    m_detail->setFont(detail);
}

void PlaceholderPage::setDetail(const QString& text)
{
    m_detail->setText(text);
    m_detail->setVisible(!text.isEmpty());
}
