/*
 * Builds a scrolling page with a logo, a policy text, a tick box and two answer buttons, and
 * passes the chosen answer to CodeAndHarassmentProvider. The constructor creates the widgets once;
 * later, provider changes lead to refresh() and screen changes to applyMetrics(). Both end in
 * renderText(), which sets the text again only when its HTML, width class or text scale differs.
 * The login record from the preferences feeds the text's placeholders and the logo. The ticked and
 * loading states belong to the providers, so refresh() reads them anew instead of keeping copies.
 */
#include "presentation/screens/code_of_conduct/policy_page.h"

#include <QApplication>
#include <QFrame>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <tuple>

#include "app/constants/app_assets.h"
#include "app/constants/app_colors.h"
#include "app/providers/app_provider.h"
#include "app/providers/code_and_harassment_provider.h"
#include "core/data/preference_keys.h"
#include "core/data/shared_preferences_helper.h"
#include "platform/ui/navigator.h"
#include "platform/ui/provider_registry.h"
#include "platform/ui/screen_util.h"
#include "platform/ui/text_style.h"
#include "platform/widgets/circular_progress_indicator.h"
#include "platform/widgets/material_icons.h"
#include "platform/widgets/network_image.h"
#include "platform/widgets/rich_html_view.h"
#include "platform/widgets/svg_picture.h"
#include "app/providers/checkbox_provider.h"
#include "presentation/widgets/custom_check_box.h"
#include "presentation/widgets/custom_main_button.h"
#include "presentation/widgets/decorations.h"
#include "presentation/widgets/elevated_card.h"
#include "presentation/widgets/responsive_dimension.h"

using namespace Qt::StringLiterals;
using platform::MediaQuery;
using platform::ScreenUtil;

namespace {

// The white card of the policy text: radius 8, a shadow 2 pixels down blurred over 4.
constexpr int kShadowBlur = 4;
// applyMetrics() computes the page's side margins from this same blur and offset, so they have to
// stay the values the card is built with.
constexpr int kShadowOffset = 2;
ElevatedCard* policyCard(QWidget* parent)
{
    auto* card = new ElevatedCard(8, kShadowBlur, kShadowOffset, parent);
    card->setObjectName(u"policyCard"_s);
    return card;
}

// The fixed vertical policy keeps the layout from stretching the spacer; its height comes later,
// from applyMetrics().
QWidget* gap(QWidget* parent)
{
    auto* w = new QWidget(parent);
    w->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return w;
}

// Replaces each match by `text` taken literally (a school name may hold a backslash).
QString replaceAll(const QString& html, const QRegularExpression& element, const QString& text)
{
    // `last` marks the end of the previous match. For "a<x/>b" with the text "T", the loop adds
    // "a" and "T", and the tail after the loop adds "b". Without a match the tail is the whole
    // input, which comes back unchanged.
    QString out;
    qsizetype last = 0;
    for (auto it = element.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(html).mid(last, m.capturedStart() - last);
        out += text;
        last = m.capturedEnd();
    }
    out += QStringView(html).mid(last);
    return out;
}

// The \b stops the tag from matching the start of a longer word, and the lazy .*? ends at the
// nearest closing tag, so two elements in one text are replaced separately. An opening tag with no
// closing tag after it does not match and stays in the text. `tag` goes into the pattern
// unescaped, so it must be free of regular expression characters.
QRegularExpression placeholder(const QString& tag)
{
    // <tag ...>...</tag>, or <tag/> written empty.
    return QRegularExpression(u"<"_s + tag + u"\\b[^>]*?(?:/>|>.*?</"_s + tag + u"\\s*>)"_s,
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
}

// The declarations with the size the text is drawn at (never below the readable minimum).
QString css(const QString& declarations, double fontSize)
{
    // The size is filled in before the declarations are appended, so a percent sign in them is not
    // taken for a place marker.
    return u"font-size: %1px; "_s.arg(platform::TextStyle::legibleSize(fontSize)) + declarations;
}

}

PolicyPage::PolicyPage(Policy policy, QWidget* parent)
    : QWidget(parent)
    , m_type(std::move(policy.type))
    , m_checkboxKey(std::move(policy.checkboxKey))
    , m_label(std::move(policy.label))
    , m_html(std::move(policy.html))
    , m_unfocusBeforeAnswer(policy.unfocusBeforeAnswer)
{
    setObjectName(policy.objectName);
    // Has to come before everything below, which uses the widgets it creates; it reads
    // m_checkboxKey and m_label, already set by the initialisers.
    buildUi();
    platform::ProviderRegistry& registry = AppProvider::registry();
    connect(&registry.of<CheckboxProvider>(), &platform::ChangeNotifier::changed, this, &PolicyPage::refresh);
    connect(&registry.of<CodeAndHarassmentProvider>(), &platform::ChangeNotifier::changed, this, &PolicyPage::refresh);
    connect(platform::ScreenMetrics::instance(), &platform::ScreenMetrics::changed, this, &PolicyPage::applyMetrics);
    // Returns early when no readable record is stored, so the logo and the state are brought up to
    // date by the calls that follow in either case.
    getLoginData();
    updateLogo();
    applyMetrics();
    refresh();
}

PolicyPage::~PolicyPage() = default;

void PolicyPage::buildUi()
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, AppColors::creamColor);
    setPalette(pal);
    buildHeader(this, 135, 135);
    buildFooter(this);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(u"policyScroll"_s);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The viewport leaves its background unpainted so that the page's cream colour shows through.
    m_scroll->viewport()->setAutoFillBackground(false);
    page->addWidget(m_scroll);

    auto* column = new QWidget;
    column->setAutoFillBackground(false);
    auto* content = new QVBoxLayout(column);
    content->setSpacing(0);
    m_topGap = gap(column);
    content->addWidget(m_topGap);

    auto* card = policyCard(column);
    auto* cardLayout = new QVBoxLayout(card);
    // The room for the shadow is added to the 12 pixels, so the content keeps 12 pixels from the
    // edge of the white box itself.
    cardLayout->setContentsMargins(card->shadowMargins() + QMargins(12, 12, 12, 12));
    cardLayout->setSpacing(0);
    m_logo = new QWidget(card);
    m_logo->setObjectName(u"schoolLogo"_s);
    // Stacks the school's image and the built-in drawing in the same place; updateLogo() picks the
    // one that shows.
    m_logoStack = new QStackedLayout(m_logo);
    m_logoImage = new platform::NetworkImage(m_logo);
    m_logoImage->setObjectName(u"schoolLogoImage"_s);
    m_logoImage->setFit(platform::NetworkImage::Fit::Contain);
    m_logoImage->setErrorPlaceholder(
        platform::MaterialIcons::icon(platform::MaterialIcons::error, 256, AppColors::grayColor), 0.7);
    m_logoFallback = new platform::SvgPicture(AppAssets::path(u"assets/svgs/velmora_logo_blue.svg"_s), m_logo);
    m_logoFallback->setObjectName(u"schoolLogoFallback"_s);
    m_logoStack->addWidget(m_logoImage);
    m_logoStack->addWidget(m_logoFallback);
    cardLayout->addWidget(m_logo, 0, Qt::AlignHCenter);
    m_text = new platform::RichHtmlView(card);
    m_text->setObjectName(u"policyText"_s);
    m_text->setAutoHeight(true);
    cardLayout->addWidget(m_text);
    content->addWidget(card);
    // What follows the card lines up with its white box, not with the room of its shadow.
    auto* rest = new QVBoxLayout;
    rest->setSpacing(0);
    rest->setContentsMargins(card->shadowMargins().left(), 0, card->shadowMargins().right(), 0);
    // Has to come before the addAnswerButton() calls: they parent their widgets to the layout's
    // parentWidget(), which is null until the layout belongs to a widget.
    content->addLayout(rest);

    m_cardGap = gap(column);
    rest->addWidget(m_cardGap);
    m_agreeBox = new QFrame(column);
    m_agreeBox->setObjectName(u"agreeBox"_s);
    auto* boxLayout = new QVBoxLayout(m_agreeBox);
    boxLayout->setContentsMargins(16, 16, 16, 16);
    // Starts from the provider's value, so a tick already held there shows at once; refresh()
    // keeps the box in step afterwards.
    m_checkBox = new CustomCheckBox(m_checkboxKey, m_label,
        AppProvider::registry().of<CheckboxProvider>().isChecked(m_checkboxKey), {}, nullptr, m_agreeBox);
    boxLayout->addWidget(m_checkBox);
    rest->addWidget(m_agreeBox);
    m_boxGap = gap(column);
    rest->addWidget(m_boxGap);

    std::tie(m_accept, m_acceptSpinner)
        = addAnswerButton(rest, u"Accept"_s, AppColors::green, CodeAndHarassmentProvider::accepted);
    m_buttonGap = gap(column);
    rest->addWidget(m_buttonGap);
    std::tie(m_decline, m_declineSpinner)
        = addAnswerButton(rest, u"Decline"_s, AppColors::red, CodeAndHarassmentProvider::denied);
    m_bottomGap = gap(column);
    rest->addWidget(m_bottomGap);
    content->addStretch(1);
    // The column has no parent until here, where the scroll area takes ownership of it. Its layout
    // is already in place, as setWidget() requires.
    m_scroll->setWidget(column);
    // QScrollArea::setWidget() turns the background filling of its widget on, so it has to be
    // turned off again after that call; otherwise the column would cover the page's background.
    column->setAutoFillBackground(false);

    // Home and End go to the top and the bottom of the page wherever its focus is (the scrolling
    // view itself takes only the arrow and page keys).
    for (const auto& [key, slide] : { std::pair { Qt::Key_Home, QAbstractSlider::SliderToMinimum },
             std::pair { Qt::Key_End, QAbstractSlider::SliderToMaximum } }) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        // A plain copy for the lambda, since not every compiler lets one capture a structured
        // binding.
        const QAbstractSlider::SliderAction action = slide;
        connect(shortcut, &QShortcut::activated, this,
            [this, action] { m_scroll->verticalScrollBar()->triggerAction(action); });
    }
}

// Button and spinner are added one below the other, and refresh() shows one while it hides the
// other, so they seem to share one place. The accepted value gives the accept object names; any
// other value gives the decline ones.
std::pair<CustomMainButton*, platform::CircularProgressIndicator*> PolicyPage::addAnswerButton(
    QVBoxLayout* column, const QString& label, const QColor& color, const QString& value)
{
    CustomMainButton::Options options;
    options.label = label;
    options.backgroundColor = color;
    options.foregroundColor = AppColors::white;
    options.width = CustomMainButton::kFullWidth;
    options.height = 56;
    // `value` is captured by copy, because the press comes long after the caller's string
    // reference has ended.
    options.onPressed = [this, value] { answer(value); };
    auto* button = new CustomMainButton(options, column->parentWidget());
    button->setObjectName(value == CodeAndHarassmentProvider::accepted ? u"acceptButton"_s : u"declineButton"_s);
    auto* spinner = new platform::CircularProgressIndicator(AppColors::primaryColor, column->parentWidget());
    spinner->setObjectName(value == CodeAndHarassmentProvider::accepted ? u"acceptSpinner"_s : u"declineSpinner"_s);
    column->addWidget(button);
    column->addWidget(spinner, 0, Qt::AlignHCenter);
    return { button, spinner };
}

void PolicyPage::getLoginData()
{
    const auto text = SharedPreferencesHelper::getString(PreferenceKeys::loginResponse);
    // Without a stored text, a record read by an earlier call stays in place.
    if (!text)
        return;
    // Malformed JSON gives a null document, which fails the isObject() test just as an array does.
    const QJsonDocument doc = QJsonDocument::fromJson(text->toUtf8());
    if (!doc.isObject())
        return; // unreadable: the page stays as if nothing was stored
    m_loginData = doc.object();
    updateLogo();
    refresh();
}

// Takes the logo elements out, then fills in the two names. No record, a missing key or a value
// that is not a string gives "Velmora", while an empty string counts as a string and is inserted
// as it is.
QString PolicyPage::fillPlaceholders(const QString& html, const std::optional<QJsonObject>& record)
{
    auto schoolText = [&record](const QString& key) {
        const QJsonValue value = record ? record->value(key) : QJsonValue(QJsonValue::Undefined);
        return value.isString() ? value.toString() : u"Velmora"_s;
    };
    static const QRegularExpression schoolName = placeholder(u"school_name"_s);
    static const QRegularExpression shortName = placeholder(u"school_short_name"_s);
    static const QRegularExpression logo = placeholder(u"school_logo"_s);
    QString out = replaceAll(html, logo, {});
    // Escaping keeps a name from acting as markup: "A & B" becomes "A &amp; B". It also turns "<"
    // into "&lt;", so a name that holds a placeholder tag is not filled in again by the next step.
    out = replaceAll(out, schoolName, schoolText(u"school_name"_s).toHtmlEscaped());
    return replaceAll(out, shortName, schoolText(u"school_short_name"_s).toHtmlEscaped());
}

QString PolicyPage::buildHtmlContent() const
{
    return fillPlaceholders(m_html, m_loginData);
}

platform::HtmlPrepass::Options PolicyPage::styleOptions(double windowWidth, double textScale)
{
    // The width matters only through this threshold, which renderText() repeats to decide whether
    // to set the text again; the two have to stay equal.
    const bool wide = windowWidth >= 600;
    const double base = (wide ? 32 : 24) * textScale;
    // Left unscaled, unlike the other sizes, because the steps of 4 and 2 for h1 and h2 are added
    // before scaling. With a narrow window and a scale of 1.5, h1 asks for (36 + 4) * 1.5 = 60, h3
    // for 54 and the body for 24 * 1.5 = 36.
    const double heading = wide ? 42 : 36;
    const double small = (wide ? 14 : 12) * textScale;
    platform::HtmlPrepass::Options options;
    options.defaultFontSize = platform::TextStyle::legibleSize(base);
    options.styleSheet.add(u"body"_s, css(u"margin: 0; padding-left: 0; line-height: 1.5"_s, base))
        .add(u"h1"_s, css(u"font-weight: bold; margin: 8px 0 16px 0; line-height: 1.3"_s, (heading + 4) * textScale))
        .add(u"h2"_s, css(u"font-weight: bold; margin: 16px 0 12px 0; line-height: 1.3"_s, (heading + 2) * textScale))
        .add(u"h3"_s, css(u"font-weight: bold; margin: 12px 0 8px 0; line-height: 1.3"_s, heading * textScale))
        .add(u"p"_s, css(u"margin: 0 0 12px 0; line-height: 1.6"_s, base))
        .add(u"ol"_s, css(u"margin: 0 0 12px 16px; line-height: 1.6; list-style-type: decimal"_s, base))
        // The items take their marks from their list, so that a list's own style (leading zeros,
        // letters) reaches them.
        .add(u"ol > li"_s, css(u"margin: 0 0 8px 0; line-height: 1.6; padding-left: 8px"_s, base))
        .add(u"ul"_s, css(u"margin: 0 0 12px 16px; line-height: 1.6; list-style-type: disc"_s, base))
        .add(u"li"_s, css(u"margin: 0 0 8px 0; line-height: 1.6; padding-left: 8px"_s, base))
        .add(u"strong"_s, css(u"font-weight: bold"_s, base))
        .add(u"em"_s, css(u"font-style: italic"_s, base))
        .add(u"small"_s, css(u"line-height: 1.4"_s, small))
        .add(u"div"_s, css(u"line-height: 1.6"_s, base))
        .add(u"span"_s, css(u"line-height: 1.6"_s, base))
        // The harassment policy numbers its sections in their headings and the items below them
        // 1.1, 1.1.1 with CSS counters in its own style block, which Qt's rich text cannot run: the
        // pre-pass writes the same numbers.
        .add(u"ol.sections"_s, u"list-style-type: none; margin: 0 0 12px 0; padding-left: 0"_s)
        .add(u"ol.sections > li"_s, u"padding-left: 0"_s)
        .add(u"ol.sections ol"_s, u"list-style-type: hierarchical"_s);
    return options;
}

void PolicyPage::applyMetrics()
{
    const QSizeF window = MediaQuery::of().size.isValid() ? MediaQuery::of().size : ScreenUtil::windowSize();
    const int side = int(getResponsiveDimension(16));
    const int vertical = int(getResponsiveDimension(8));
    // The card's shadow takes part of the side room.
    const QMargins shadow = ElevatedCard::shadowMargins(kShadowBlur, kShadowOffset);
    // Taking the shadow's room off the side margin puts the white box, not the outer edge of its
    // shadow, `side` pixels from the edge of the column.
    m_scroll->widget()->layout()->setContentsMargins(side - shadow.left(), vertical, side - shadow.right(), vertical);
    // The gaps are shares of the window height with the fraction cut off: a height of 810 gives
    // 145, 24, 24, 16 and 121 from top to bottom.
    m_topGap->setFixedHeight(int(window.height() * 0.18));
    m_cardGap->setFixedHeight(int(window.height() * 0.03));
    m_boxGap->setFixedHeight(int(window.height() * 0.03));
    m_buttonGap->setFixedHeight(int(window.height() * 0.02));
    m_bottomGap->setFixedHeight(int(window.height() * 0.15));
    const int logo = int(getResponsiveDimension(200));
    m_logo->setFixedSize(logo, logo);
    m_logoFallback->setBoxSize(QSizeF(logo, logo));
    // A new window size or text scale can change the styles of the text even though its HTML is
    // the same.
    renderText();
}

void PolicyPage::updateLogo()
{
    // A missing record and a missing key both come out as Undefined and, like a JSON null, lead to
    // the built-in drawing. Any other value goes to the image view.
    const QJsonValue logo = m_loginData ? m_loginData->value(u"school_logo"_s) : QJsonValue(QJsonValue::Undefined);
    if (logo.isUndefined() || logo.isNull()) {
        m_logoImage->setUrl(QUrl());
        m_logoStack->setCurrentWidget(m_logoFallback);
        return;
    }
    // An address that is empty or not text fails to load and shows the error icon.
    m_logoImage->setUrl(QUrl(logo.isString() ? logo.toString() : QString()));
    m_logoStack->setCurrentWidget(m_logoImage);
}

void PolicyPage::renderText()
{
    const QSizeF window = MediaQuery::of().size.isValid() ? MediaQuery::of().size : ScreenUtil::windowSize();
    const bool wide = window.width() >= 600;
    const double scale = MediaQuery::of().textScale;
    const QString html = buildHtmlContent();
    // Going from 590 to 610 pixels wide sets the text again, but going from 610 to 900 does not,
    // since the styles are the same on one side of 600. The remembered scale starts at 0, so the
    // first call gets past this test at any real scale.
    if (html == m_renderedHtml && wide == m_renderedWide && scale == m_renderedScale)
        return;
    m_renderedHtml = html;
    m_renderedWide = wide;
    m_renderedScale = scale;
    // The styles go in ahead of the content, so that the new text is set with those that belong to
    // it.
    m_text->setPrepassOptions(styleOptions(window.width(), scale));
    m_text->setContent(html);
}

void PolicyPage::refresh()
{
    const bool ticked = AppProvider::registry().of<CheckboxProvider>().isChecked(m_checkboxKey);
    const bool loading = AppProvider::registry().of<CodeAndHarassmentProvider>().isLoading();
    m_checkBox->setValue(ticked);
    const QColor border = ticked ? AppColors::green.color() : AppColors::dividerColor;
    // The #agreeBox selector ties the frame to the object name given in buildUi() and keeps it off
    // the widgets inside; renaming the object would lose the border.
    m_agreeBox->setStyleSheet(
        u"#agreeBox { background: white; border: 2px solid %1; border-radius: 8px; }"_s.arg(border.name()));
    // Only Accept depends on the tick; Decline stays usable without it.
    m_accept->setDisabled(!ticked);
    m_accept->setVisible(!loading);
    m_decline->setVisible(!loading);
    // Both spinners run while an answer is being recorded, whichever button was pressed.
    m_acceptSpinner->setVisible(loading);
    m_declineSpinner->setVisible(loading);
    renderText();
}

void PolicyPage::answer(const QString& value)
{
    CodeAndHarassmentProvider& provider = AppProvider::registry().of<CodeAndHarassmentProvider>();
    // A further answer is dropped while one is still being recorded, so hiding the buttons is not
    // the only thing that prevents a second request.
    if (provider.isLoading())
        return;
    if (m_unfocusBeforeAnswer) {
        if (QWidget* focused = QApplication::focusWidget())
            focused->clearFocus();
    }
    // The page passes itself along so that the provider can lead on through openAlone() or
    // replaceWith().
    provider.sendCodeAndHarassmentData(this, value, m_type);
}

// Clears the whole route stack, so there is no way back to the policy; without a navigator nothing
// happens.
void PolicyPage::openAlone(const QString& route)
{
    if (platform::Navigator* nav = platform::Navigator::of(this))
        nav->pushNamedAndRemoveUntil(route, platform::removeAllRoutes);
}

// Swaps only the current route and leaves those below it in place.
void PolicyPage::replaceWith(const QString& route)
{
    if (platform::Navigator* nav = platform::Navigator::of(this))
        nav->pushReplacementNamed(route);
}
