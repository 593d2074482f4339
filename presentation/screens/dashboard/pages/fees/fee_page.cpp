/*
 * Puts a coloured head with the title bar and tabs over a content area that takes the remaining
 * height, and links the two so that a choice made in either reaches the other. The page holds no
 * vouchers: it asks the shared FeeProvider to fetch them, and the lists in the content redraw on
 * that provider's change signal.
 */
#include "presentation/screens/dashboard/pages/fees/fee_page.h"

#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include "app/constants/app_colors.h"
#include "app/providers/app_provider.h"
#include "app/providers/fee_provider.h"
#include "platform/ui/provider_registry.h"
#include "presentation/screens/dashboard/pages/fees/fee_tab_bar.h"
#include "presentation/screens/dashboard/pages/fees/fee_tab_bar_view_content.h"
#include "presentation/widgets/primary_title_bar.h"

using namespace Qt::StringLiterals;

FeePage::FeePage(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(u"feePage"_s);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* head = new QWidget(this);
    head->setObjectName(u"feeHead"_s);
    head->setAutoFillBackground(true);
    QPalette pal = head->palette();
    pal.setColor(QPalette::Window, AppColors::primaryColor);
    head->setPalette(pal);
    auto* headColumn = new QVBoxLayout(head);
    headColumn->setContentsMargins(0, 0, 0, 0);
    headColumn->setSpacing(0);
    headColumn->addWidget(new PrimaryTitleBar(u"Fees"_s, 16, head));
    m_tabs = new FeeTabBar(head);
    headColumn->addWidget(m_tabs);
    column->addWidget(head);
    m_content = new FeeTabBarViewContent(this);
    column->addWidget(m_content, 1);
    // These two connections form a loop that ends by itself. A click on the second tab sends 1 to
    // the content, whose signal brings 1 back to the tabs, where it is already current and goes no
    // further.
    connect(m_tabs, &FeeTabBar::currentChanged, m_content, &FeeTabBarViewContent::setCurrentIndex);
    connect(m_content, &FeeTabBarViewContent::currentChanged, m_tabs, &FeeTabBar::setCurrentIndex);
    // Runs from the event loop after the constructor has returned, and not at all if the page is
    // deleted first.
    QTimer::singleShot(0, this, &FeePage::loadInitialData);
}

void FeePage::loadInitialData()
{
    FeeProvider& provider = AppProvider::registry().of<FeeProvider>();
    provider.fetchFees(FeeProvider::paid);
    provider.fetchFees(FeeProvider::unpaid);
}

void FeePage::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), AppColors::creamColor);
}
