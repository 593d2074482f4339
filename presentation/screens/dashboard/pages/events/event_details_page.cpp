/*
 * Builds the scrolling details page of one event from a copied EventDetails. The constructor
 * stacks the picture, the texts and, where there is a link, the register button in one column
 * inside a scroll area, with the back button laid over it by hand. Absent texts become empty
 * strings, so their labels stay in place. The picture's height is recomputed on each change of the
 * screen metrics, while resizeEvent() keeps the back button in its corner. open() pushes a page
 * through the navigator, and gotoRegisterLink() either launches the link or reports it in a snack
 * bar.
 */
#include "presentation/screens/dashboard/pages/events/event_details_page.h"

#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

#include "app/constants/app_colors.h"
#include "platform/ui/navigator.h"
#include "platform/ui/route.h"
#include "platform/ui/screen_util.h"
#include "platform/ui/snack_bar.h"
#include "platform/ui/url_launcher.h"
#include "presentation/screens/dashboard/pages/events/event_picture.h"
#include "presentation/widgets/custom_back_pop.h"
#include "presentation/widgets/custom_main_button.h"
#include "presentation/widgets/custom_text_widget.h"
#include "presentation/widgets/styled_text.h"

using namespace Qt::StringLiterals;

namespace {

constexpr double kPictureHeight = 350; // height units
constexpr int kMargin = 16;

}

EventDetailsPage::EventDetailsPage(const EventDetails& event, QWidget* parent)
    : QWidget(parent)
    , m_event(event)
{
    setObjectName(u"eventDetailsPage"_s);
    // A child widget paints its palette's Window colour only with auto fill on, so both this and
    // the palette change below are needed for the white ground.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, AppColors::white);
    setPalette(pal);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(u"eventDetailsScroll"_s);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // An absent address becomes an empty string, which EventPicture answers with the logo. The
    // margin of 100 comes off every side: an area 350 pixels high leaves the logo 150, and one of
    // 200 or less leaves it no room, so nothing is drawn.
    EventPicture::Options picture;
    picture.fit = platform::NetworkImage::Fit::Fill;
    picture.logoMargin = 100;
    m_picture = new EventPicture(event.imageUrl.value_or(QString()), picture, content);
    column->addWidget(m_picture);

    auto* text = new QWidget(content);
    auto* body = new QVBoxLayout(text);
    body->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    body->setSpacing(0);
    QLabel* title = StyledText::label(
        event.title.value_or(QString()), [] { return CustomTextWidget::headingTextBold(Qt::black, 10); }, text);
    title->setObjectName(u"eventDetailsTitle"_s);
    body->addWidget(title);
    body->addSpacing(16);

    // Where and when: an absent value shows as an empty one beside its label.
    auto* facts = new QGridLayout;
    facts->setContentsMargins(0, 0, 0, 0);
    facts->setHorizontalSpacing(16);
    facts->setVerticalSpacing(8);
    const QList<QPair<QString, std::optional<QString>>> rows {
        { u"Location:"_s, event.location },
        { u"Time:"_s, event.time },
        { u"Date:"_s, event.date },
    };
    // Keeps each name and value label as a pair in m_rows, which valueOf() searches later. The
    // labels belong to `text`, so the list only points at them.
    for (const auto& [name, value] : rows) {
        QLabel* label = StyledText::label(
            name, [] { return CustomTextWidget::bodyTextBold(Qt::black, 8); }, text);
        label->setWordWrap(false);
        QLabel* shown = StyledText::label(
            value.value_or(QString()), [] { return CustomTextWidget::bodyTextNormal(Qt::black, 8); }, text);
        shown->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        shown->setObjectName(u"eventDetailsValue"_s);
        // An empty QGridLayout already counts one row, so the three facts land on rows 1, 2 and 3
        // and row 0 stays empty. Each added pair raises the count for the next round.
        const int row = facts->rowCount();
        facts->addWidget(label, row, 0, Qt::AlignLeft | Qt::AlignTop);
        // Added without a cell alignment, so the label fills the stretching second column and its
        // own right alignment moves the text to the far edge.
        facts->addWidget(shown, row, 1);
        m_rows.append(qMakePair(label, shown));
    }
    facts->setColumnStretch(1, 1);
    body->addLayout(facts);
    body->addSpacing(16);
    body->addWidget(StyledText::label(
        u"About this Event"_s, [] { return CustomTextWidget::bodyTextBold(Qt::black, 8); }, text));
    body->addSpacing(8);
    QLabel* description = StyledText::label(
        event.description.value_or(QString()), [] { return CustomTextWidget::bodyTextNormal(Qt::black, 7); }, text);
    description->setObjectName(u"eventDetailsDescription"_s);
    body->addWidget(description);
    column->addWidget(text);

    const QString link = event.registerLink.value_or(QString());
    if (!link.isEmpty()) {
        CustomMainButton::Options options;
        options.label = u"Register Now"_s;
        options.backgroundColor = AppColors::primaryColor;
        options.fontSize = 12;
        options.bold = true;
        options.width = 200;
        options.height = 50;
        options.radius = 4;
        // The guarded pointer turns null if the page is destroyed, so a late press does nothing.
        // The link is read from the page's own m_event, because the `event` reference may be gone
        // by then.
        QPointer<EventDetailsPage> page(this);
        options.onPressed = [page] {
            if (page)
                gotoRegisterLink(page, page->m_event.registerLink);
        };
        auto* button = new CustomMainButton(options, content);
        button->setObjectName(u"registerNowButton"_s);
        m_register = button;
        column->addSpacing(kMargin);
        column->addWidget(button, 0, Qt::AlignHCenter);
        column->addSpacing(kMargin);
    }
    column->addSpacing(16);
    column->addStretch(1);
    // The content was made without a parent and passes to the scroll area here. Its layout has to
    // be set before this call, or the content would not show.
    scroll->setWidget(content);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(scroll);

    // Over the picture, where it stays while the page scrolls.
    m_back = new CustomBackPop(this);
    m_back->setObjectName(u"eventDetailsBack"_s);
    m_back->raise();

    connect(
        platform::ScreenMetrics::instance(), &platform::ScreenMetrics::changed, this, &EventDetailsPage::applyMetrics);
    // Gives the picture its first height; the connection above only covers later changes.
    applyMetrics();
}

// Does nothing when `context` has no navigator. The route's builder holds its own copy of the
// event, so it doesn't depend on how long the caller's reference lives.
void EventDetailsPage::open(const QWidget* context, const EventDetails& event)
{
    platform::Navigator* navigator = platform::Navigator::of(context);
    if (!navigator)
        return;
    navigator->push(std::make_unique<platform::Route>([event] { return new EventDetailsPage(event); }));
}

bool EventDetailsPage::gotoRegisterLink(const QWidget* context, const std::optional<QString>& link)
{
    const QString text = link.value_or(QString());
    // Strict parsing makes a malformed link an invalid address instead of repairing it. The
    // message below uses the raw text, so the user sees the link as it was stored.
    const QUrl address(text, QUrl::StrictMode);
    // The launch is tried only after canLaunch() accepts the address; a refusal by either one
    // leads to the snack bar.
    if (platform::UrlLauncher::canLaunch(address) && platform::UrlLauncher::launch(address))
        return true;
    platform::SnackBarOptions bar;
    bar.message = couldNotLaunchText + text;
    platform::SnackBar::show(context, bar);
    return false;
}

// The label must match exactly, colon included: "Time:" finds a row, "Time" doesn't. An unknown
// label and an absent value both give an empty string.
QString EventDetailsPage::valueOf(const QString& label) const
{
    for (const auto& [name, value] : m_rows)
        if (name->text() == label)
            return value->text();
    return {};
}

// Only the height is fixed, as 350 scaled height units rounded to whole pixels; the width follows
// the column.
void EventDetailsPage::applyMetrics()
{
    m_picture->setFixedHeight(int(std::lround(platform::ScreenUtil::h(kPictureHeight))));
}

void EventDetailsPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The back button is in no layout, so it gets its place and size here. Raising it again keeps
    // it above the scroll area, which covers the whole page.
    m_back->setGeometry(QRect(QPoint(0, 0), m_back->sizeHint()));
    m_back->raise();
}
