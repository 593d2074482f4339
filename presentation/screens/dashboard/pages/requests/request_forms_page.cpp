/*
 * Mirrors the state of RequestFormProvider as a grid of form cards, a grid of placeholders or an
 * empty message, and opens the page of a tapped form. Typing in the search field only changes the
 * provider's filter; the provider's changed signal then leads to refresh(), the one place that
 * decides what is shown and rebuilds the cards. The constructor builds the widgets before it
 * connects or refreshes, since refresh() uses the grid and the empty state. Loading and the
 * fade-in wait for the first show, which reaches them through showEvent() and afterFirstFrame().
 */
#include "presentation/screens/dashboard/pages/requests/request_forms_page.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QVariantMap>

#include "app/constants/app_colors.h"
#include "app/providers/app_provider.h"
#include "app/providers/form_requests/form_request_provider.h"
#include "app/providers/form_requests/request_form_provider.h"
#include "app/providers/form_requests/request_form_shape.h"
#include "app/routes/app_routes.h"
#include "core/models/forms/show_data.h"
#include "platform/ui/navigator.h"
#include "platform/ui/provider_registry.h"
#include "platform/ui/screen_util.h"
#include "platform/widgets/material_icons.h"
#include "presentation/screens/dashboard/pages/requests/widgets/gradient_panel.h"
#include "presentation/screens/dashboard/pages/requests/widgets/request_form_card.h"
#include "presentation/screens/dashboard/pages/requests/widgets/request_forms_grid.h"
#include "presentation/widgets/custom_text_widget.h"

using namespace Qt::StringLiterals;

namespace {
const QColor kBackground = QColor(0xF8, 0xFA, 0xFC);
const QColor kSlate = QColor(0x64, 0x74, 0x8B);

// The style comes in as a function rather than a finished TextStyle, so that applyScaledStyle can
// compute it when it needs it. The label has no parent yet; the layout it is added to gives it
// one.
QLabel* styledLabel(const QString& text, std::function<platform::TextStyle()> style, const QString& name)
{
    auto* label = new QLabel(text);
    label->setObjectName(name);
    platform::applyScaledStyle(label, std::move(style));
    return label;
}

QLabel* iconLabel(char16_t icon, int size, const QColor& color)
{
    auto* label = new QLabel;
    label->setPixmap(platform::MaterialIcons::pixmap(icon, size, color, 2.0));
    label->setFixedSize(size, size);
    return label;
}

}

RequestFormsPage::RequestFormsPage(QWidget* parent)
    : QWidget(parent)
    , m_provider(AppProvider::registry().of<RequestFormProvider>())
{
    setObjectName(u"requestFormsPage"_s);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kBackground);
    setPalette(palette);
    buildUi();
    // The search field starts empty, so the grid does too: every form until the student types.
    if (!m_provider.searchQuery().isEmpty())
        m_provider.filterForms(QString());
    // Connected only after the filter reset above, so that the reset cannot run refresh() early;
    // the explicit call below does the first fill.
    connect(&m_provider, &platform::ChangeNotifier::changed, this, &RequestFormsPage::refresh);
    connect(
        platform::ScreenMetrics::instance(), &platform::ScreenMetrics::changed, m_grid, &RequestFormsGrid::relayout);
    refresh();
    if (platform::Navigator::animationsEnabled()) {
        // The effect starts at zero opacity before the page is ever shown, so the first frame does
        // not flash at full strength before the fade begins. With animations off m_opacity stays
        // null, and startFadeIn() then does nothing.
        m_opacity = new QGraphicsOpacityEffect(this);
        m_opacity->setOpacity(0.0);
        setGraphicsEffect(m_opacity);
    }
}

void RequestFormsPage::buildUi()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(0);
    column->addWidget(buildBanner());
    column->addSpacing(24);

    m_search = new QLineEdit;
    m_search->setObjectName(u"requestSearchField"_s);
    m_search->setPlaceholderText(u"Search for requests..."_s);
    m_search->setClearButtonEnabled(false);
    m_search->addAction(
        platform::MaterialIcons::icon(platform::MaterialIcons::search, 22, kSlate), QLineEdit::TrailingPosition);
    m_search->setStyleSheet(u"QLineEdit { background: white; border: 1px solid #E2E8F0; border-radius: 14px;"
                            " padding: 10px 14px; color: #1E293B; }"
                            " QLineEdit:focus { border: 1px solid #204184; }"_s);
    // The colour is the style sheet's (an editor's own sheet overrides its palette): the font alone.
    const auto scaleFont = [this] { m_search->setFont(CustomTextWidget::bodyTextNormal(Qt::black, 10).font()); };
    scaleFont();
    // The search field is the context object, so the connection ends with the field the lambda
    // writes to.
    connect(platform::ScreenMetrics::instance(), &platform::ScreenMetrics::changed, m_search, scaleFont);
    // Clearing the field passes an empty text on, which brings every form back.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) { m_provider.filterForms(text); });
    column->addWidget(m_search);
    column->addSpacing(24);

    m_viewRequests = new GradientButton(u"View My Requests"_s, QColor(0x66, 0x7E, 0xEA), QColor(0x76, 0x4B, 0xA2), 16);
    m_viewRequests->setObjectName(u"viewMyRequestsCard"_s);
    auto* row = new QHBoxLayout(m_viewRequests);
    row->setContentsMargins(20, 16, 20, 16);
    row->setSpacing(14);
    row->addWidget(iconLabel(platform::MaterialIcons::visibility, 26, Qt::white));
    row->addWidget(styledLabel(
        u"View My Requests"_s, [] { return CustomTextWidget::headingTextBold(Qt::white, 11); },
        u"viewMyRequestsText"_s));
    row->addStretch(1);
    row->addWidget(iconLabel(platform::MaterialIcons::arrowForward, 22, Qt::white));
    // Has to come after the addWidget calls: the layout sits on the button, so adding a widget
    // makes it the button's child, and only children present now are found. Without the attribute
    // the icons and the text would be the mouse's target instead of the button.
    for (QWidget* child : m_viewRequests->findChildren<QWidget*>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(m_viewRequests, &QAbstractButton::clicked, this, [this] {
        if (platform::Navigator* navigator = platform::Navigator::of(this))
            navigator->pushNamed(AppRoutes::viewRequestPage);
    });
    column->addWidget(m_viewRequests);
    column->addSpacing(20);

    m_grid = new RequestFormsGrid;
    column->addWidget(m_grid);
    // The grid and the empty state both stay in the column for good; refresh() switches their
    // visibility so that exactly one of them shows.
    m_empty = buildEmptyState();
    column->addWidget(m_empty, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

QWidget* RequestFormsPage::buildBanner()
{
    auto* banner = new GradientPanel(
        AppColors::primaryColor,
        [] {
            // Works on a copy, since setAlphaF changes the colour it is called on and the shared
            // primary colour must stay opaque.
            QColor faded = AppColors::primaryColor;
            faded.setAlphaF(0.8);
            return faded;
        }(),
        20);
    banner->setObjectName(u"requestFormsBanner"_s);
    auto* row = new QHBoxLayout(banner);
    row->setContentsMargins(24, 24, 24, 24);
    row->setSpacing(18);

    // The same colour at both ends gives a flat tint; alpha 51 of 255 is 20 % white over the
    // banner's gradient.
    auto* square = new GradientPanel(QColor(255, 255, 255, 51), QColor(255, 255, 255, 51), 14);
    square->setFixedSize(60, 60);
    auto* inSquare = new QHBoxLayout(square);
    inSquare->setContentsMargins(0, 0, 0, 0);
    inSquare->addWidget(iconLabel(platform::MaterialIcons::assignment, 32, Qt::white), 0, Qt::AlignCenter);
    row->addWidget(square, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(6);
    texts->addWidget(styledLabel(
        u"Welcome Back!"_s, [] { return CustomTextWidget::headingTextBold(Qt::white, 15); }, u"requestFormsWelcome"_s));
    QLabel* line = styledLabel(
        u"Select your request to get started"_s,
        [] { return CustomTextWidget::bodyTextNormal(QColor(255, 255, 255, 230), 10); }, u"requestFormsSubtitle"_s);
    line->setWordWrap(true);
    texts->addWidget(line);
    row->addLayout(texts, 1);
    return banner;
}

QWidget* RequestFormsPage::buildEmptyState()
{
    auto* empty = new QWidget;
    empty->setObjectName(u"requestFormsEmpty"_s);
    auto* column = new QVBoxLayout(empty);
    column->setContentsMargins(0, 40, 0, 40);
    column->setSpacing(12);
    column->addWidget(iconLabel(platform::MaterialIcons::inbox, 64, QColor(0x94, 0xA3, 0xB8)), 0, Qt::AlignHCenter);
    QLabel* title = styledLabel(
        emptyTitle, [] { return CustomTextWidget::headingTextBold(QColor(0x33, 0x41, 0x55), 13); }, u"emptyTitle"_s);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    QLabel* message = styledLabel(
        emptyMessage, [] { return CustomTextWidget::bodyTextNormal(kSlate, 10); }, u"emptyMessage"_s);
    message->setAlignment(Qt::AlignCenter);
    message->setWordWrap(true);
    column->addWidget(message);
    return empty;
}

// Picks the form cards out of the grid's cells by a cast, so cells of another type, such as the
// loading placeholders, are left out and the grid's order is kept.
QList<RequestFormCard*> RequestFormsPage::cards() const
{
    QList<RequestFormCard*> list;
    for (QWidget* cell : m_grid->cells())
        if (auto* card = qobject_cast<RequestFormCard*>(cell))
            list.append(card);
    return list;
}

bool RequestFormsPage::showsPlaceholders() const
{
    return m_content == Content::Loading;
}

bool RequestFormsPage::showsEmptyState() const
{
    return m_content == Content::Empty;
}

// Already true between construction and the start of the animation, because it looks at the effect
// and not at m_fade.
bool RequestFormsPage::isFadingIn() const
{
    return m_opacity != nullptr;
}

// Chooses the content, compares it with what is on screen and rebuilds the cells only on a
// difference. Loading is tested first, so a list that is still empty during a load shows
// placeholders and not the empty message. A search that matches nothing counts as Empty, just like
// a backend without forms.
void RequestFormsPage::refresh()
{
    Content content = Content::Forms;
    if (m_provider.isLoading())
        content = Content::Loading;
    else if (m_provider.forms().isEmpty() || m_provider.filteredForms().isEmpty())
        content = Content::Empty;

    // One entry per form in list order, so a reordering counts as a change too. A missing name is
    // written as \x01 to keep it apart from an empty one: form 7 gives "7|\x01" without a name and
    // "7|" with an empty name.
    QStringList shown;
    if (content == Content::Forms)
        for (const ShowData& form : m_provider.filteredForms())
            shown << form.formId().value_or(QString()) + u'|' + form.formName().value_or(u"\x01"_s);
    // m_content starts as None, which is never chosen above, so the first call always gets past
    // this test. While loading, the list is empty both times, so repeated notifications keep the
    // same placeholders.
    if (content == m_content && shown == m_shown)
        return;
    m_content = content;
    m_shown = shown;

    QList<QWidget*> cells;
    if (content == Content::Loading) {
        for (int i = 0; i < kPlaceholderCount; ++i)
            cells << new RequestFormPlaceholderCard;
    } else if (content == Content::Forms) {
        const QList<ShowData>& forms = m_provider.filteredForms();
        for (qsizetype i = 0; i < forms.size(); ++i) {
            const ShowData& form = forms.at(i);
            auto* card = new RequestFormCard(int(i), form.formId().value_or(QString()), form.formName());
            // The form is captured by value: the reference points into the provider's list, which
            // may have changed by the time the card is clicked.
            connect(card, &QAbstractButton::clicked, this, [this, tapped = form] { openForm(tapped); });
            cells << card;
        }
    }
    m_grid->setCells(cells);
    m_grid->setVisible(content != Content::Empty);
    m_empty->setVisible(content == Content::Empty);
}

// Looks up the page first, so a form without one leaves the provider's earlier selection
// untouched. The selection must be set before the page is pushed, because the form pages take no
// arguments and read their form from FormRequestProvider.
void RequestFormsPage::openForm(const ShowData& form)
{
    const QString formId = form.formId().value_or(QString());
    const RequestFormShape* entry = RequestFormShape::find(formId);
    if (!entry) // a form the app has no page for
        return;
    // A form without a name still opens its page, titled with nothing.
    const QString formName = form.formName().value_or(QString());
    AppProvider::registry().of<FormRequestProvider>().setSelectedForm(FormArguments { formId, formName });
    if (platform::Navigator* navigator = platform::Navigator::of(this))
        navigator->pushNamed(entry->route, QVariantMap { { u"form_id"_s, formId }, { u"form_name"_s, formName } });
}

// Only the first show starts the loading and the fade; coming back from a pushed page does neither
// again. The zero timer lets the event loop run first, and with the page as its context the call
// is dropped if the page is destroyed before then.
void RequestFormsPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    QTimer::singleShot(0, this, &RequestFormsPage::afterFirstFrame);
}

// Nothing waits for the fetch here: the loading state and the forms reach the page through the
// provider's changed signal.
void RequestFormsPage::afterFirstFrame()
{
    m_provider.fetchDynamicForms();
    startFadeIn();
}

// Drives the effect's opacity from 0 to 1 over kFadeInMs. The cubic curve is slow at both ends:
// after 200 of the 800 ms the opacity is 4 × 0.25³, about 0.06, and at 400 ms it is 0.5.
void RequestFormsPage::startFadeIn()
{
    if (!m_opacity)
        return;
    m_fade = new QVariantAnimation(this);
    m_fade->setDuration(kFadeInMs);
    m_fade->setStartValue(0.0);
    m_fade->setEndValue(1.0);
    m_fade->setEasingCurve(QEasingCurve::InOutCubic);
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        if (m_opacity)
            m_opacity->setOpacity(v.toDouble());
    });
    // Left on, the effect would draw every later paint of the page through an offscreen buffer.
    connect(m_fade, &QVariantAnimation::finished, this, [this] {
        // Removing the effect also deletes it, so m_opacity must be cleared with it; that is what
        // turns isFadingIn() false. The animation is still emitting its own signal at this point,
        // hence deleteLater() and not a direct delete.
        setGraphicsEffect(nullptr);
        m_opacity = nullptr;
        m_fade->deleteLater();
        m_fade = nullptr;
    });
    m_fade->start();
}
