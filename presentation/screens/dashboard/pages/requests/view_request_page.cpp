/*
 * Ties the filter by form in the top bar to the rows of submitted requests below it.
 * RequestFormProvider holds the names and the selected one, ViewRequestProvider the form key that
 * the rows are filtered by, and this page translates the name into the key. The translation
 * happens once at construction and then on each choice in chooseForm(); a change in the forms
 * provider only updates the dropdown through refreshFilter(). The top bar is built first because
 * it creates that dropdown, which refreshFilter() needs.
 */
#include "presentation/screens/dashboard/pages/requests/view_request_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/constants/app_colors.h"
#include "app/providers/app_provider.h"
#include "app/providers/form_requests/request_form_provider.h"
#include "app/providers/form_requests/view_request_provider.h"
#include "platform/ui/navigator.h"
#include "platform/ui/provider_registry.h"
#include "platform/widgets/material_icons.h"
#include "platform/widgets/refresh_indicator.h"
#include "presentation/screens/dashboard/pages/requests/widgets/form_dropdown.h"
#include "presentation/screens/dashboard/pages/requests/widgets/tab_bar_view_content.h"
#include "presentation/widgets/custom_text_widget.h"

using namespace Qt::StringLiterals;

namespace {
const QColor kLavender = QColor(0xF5, 0xF5, 0xFF);
// The key that matches no request: the filter's name is not among the forms any more.
const QString kNoForm = u"0"_s;
}

ViewRequestPage::ViewRequestPage(QWidget* parent)
    : QWidget(parent)
    , m_forms(AppProvider::registry().of<RequestFormProvider>())
    , m_requests(AppProvider::registry().of<ViewRequestProvider>())
{
    setObjectName(u"viewRequestPage"_s);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kLavender);
    setPalette(palette);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildTopBar());
    m_table = new TabBarViewContent;
    column->addWidget(m_table, 1);

    // The rows follow the selection the filter shows, also when it was made on an earlier visit.
    const QString key = m_forms.keyOf(m_forms.selectedFormName()).value_or(kNoForm);
    // Skipped when the provider already holds this key, so reopening the page with an unchanged
    // selection does not filter again.
    if (key != m_requests.formFilter())
        m_requests.filterByFormId(key);
    connect(&m_forms, &platform::ChangeNotifier::changed, this, &ViewRequestPage::refreshFilter);

    // F5 loads the requests again wherever the focus is on the page, the filter included.
    auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    // With this context the shortcut works only while the focus is on the page or one of its
    // children, so it does not react when another page has the focus.
    f5->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f5, &QShortcut::activated, this, [this] { m_table->refreshIndicator()->refresh(); });
}

QWidget* ViewRequestPage::buildTopBar()
{
    auto* bar = new QWidget;
    bar->setObjectName(u"requestsTopBar"_s);
    bar->setFixedHeight(kTopBarHeight);
    auto* column = new QVBoxLayout(bar);
    column->setContentsMargins(0, 4, 0, 8);
    column->setSpacing(4);

    auto* titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(8, 0, 8, 0);
    auto* back = new QToolButton;
    back->setObjectName(u"requestsBack"_s);
    back->setAutoRaise(true);
    back->setCursor(Qt::PointingHandCursor);
    back->setToolTip(u"Back"_s);
    back->setAccessibleName(u"Back"_s);
    back->setIcon(platform::MaterialIcons::icon(platform::MaterialIcons::arrowBack, 24, Qt::black));
    back->setIconSize(QSize(24, 24));
    back->setFixedSize(44, 44);
    connect(back, &QToolButton::clicked, this, [this] {
        if (platform::Navigator* navigator = platform::Navigator::of(this))
            navigator->maybePop();
    });
    titleRow->addWidget(back);
    auto* heading = new QLabel(title);
    heading->setObjectName(u"requestsTitle"_s);
    heading->setAlignment(Qt::AlignCenter);
    platform::applyScaledStyle(heading, [] { return CustomTextWidget::headingTextBold(Qt::black, 13); });
    titleRow->addWidget(heading, 1);
    titleRow->addSpacing(44); // the back arrow's width, so that the title stays centred
    column->addLayout(titleRow);
    // Takes up what is left of the fixed bar height, which keeps the title row at the top and the
    // filter at the bottom.
    column->addStretch(1);

    FormOptions names = m_forms.formFilterList();
    m_filter = buildDropdown(
        false, names, [this](const QString& name) { chooseForm(name); }, QString(), m_forms.selectedFormName());
    m_filter->setObjectName(u"requestsFilter"_s);
    auto* filterRow = new QHBoxLayout;
    filterRow->setContentsMargins(20, 0, 20, 0);
    filterRow->addWidget(m_filter);
    column->addLayout(filterRow);
    return bar;
}

// Names and selection are both read afresh, since either may have changed. The rows' key is not
// touched here, so a change of the forms list alone does not filter the requests again.
void ViewRequestPage::refreshFilter()
{
    m_filter->setOptions(m_forms.formFilterList(), m_forms.selectedFormName());
}

// Both providers have to be updated together, or the dropdown and the rows would disagree. A name
// without a key falls back to kNoForm, which leaves no rows rather than all of them.
void ViewRequestPage::chooseForm(const QString& name)
{
    m_forms.setSelectedSection(name);
    m_requests.filterByFormId(m_forms.keyOf(name).value_or(kNoForm));
}

// The focus goes to the list on the first show only; a later show does not take it away from
// wherever the user left it.
void ViewRequestPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    // The rows take the keys from the start.
    m_table->list()->setFocus(Qt::OtherFocusReason);
}
