/*
 * Builds the bar of the inner pages and floats it over a scroll area, outside any layout. A scroll
 * bar change reaches onScrolled(), which turns the movement into an offset between 0 and the bar's
 * height; placeBar() then moves the bar up by that offset. A spacer as high as the bar heads the
 * scrolled column, so the content starts below it. Bar and view both listen to
 * ScreenMetrics::changed, so heights, font and position follow the scaling factors. The free
 * functions at the end assemble list pages from these parts.
 */
#include "presentation/widgets/global_app_bar.h"

#include <QApplication>
#include <QStackedWidget>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>

#include "app/constants/app_colors.h"
#include "platform/ui/navigator.h"
#include "platform/ui/screen_util.h"
#include "platform/widgets/refresh_indicator.h"
#include "platform/widgets/material_icons.h"
#include "presentation/widgets/custom_text_widget.h"

using namespace Qt::StringLiterals;

GlobalAppBar::GlobalAppBar(const QString& title, QList<QWidget*> actions, std::function<void()> onBack, QWidget* parent)
    : QWidget(parent)
    , m_onBack(std::move(onBack))
    , m_fullTitle(title)
    , m_background(AppColors::creamColor)
{
    setObjectName(u"globalAppBar"_s);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(8);
    m_back = iconButton(platform::MaterialIcons::arrowBack, u"Back"_s, this);
    m_back->setObjectName(u"appBarBack"_s);
    connect(m_back, &QPushButton::clicked, this, &GlobalAppBar::goBack);
    row->addWidget(m_back);
    m_title = new QLabel(title, this);
    m_title->setObjectName(u"appBarTitle"_s);
    m_title->setAlignment(Qt::AlignCenter);
    // The label's text must not influence its width: elideTitle() cuts the text to the width, so a
    // width that followed the text would feed back into the layout, and a long title would push
    // the bar wider.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The label gets its real width only when the layout runs, and a new one with each window
    // size; the filter cuts the title again then.
    m_title->installEventFilter(this);
    row->addWidget(m_title, 1);
    // The title stays centred on the bar: the right side is as wide as the back button.
    auto* right = new QWidget(this);
    auto* rightRow = new QHBoxLayout(right);
    rightRow->setContentsMargins(0, 0, 0, 0);
    // Adding an action to this layout makes it a child of `right`, so the bar owns the actions
    // from here on.
    for (QWidget* action : actions)
        rightRow->addWidget(action);
    right->setMinimumWidth(40);
    row->addWidget(right);
    connect(platform::ScreenMetrics::instance(), &platform::ScreenMetrics::changed, this, &GlobalAppBar::applyMetrics);
    applyMetrics();
}

QPushButton* GlobalAppBar::iconButton(char16_t icon, const QString& label, QWidget* parent)
{
    auto* button = new QPushButton(QString(QChar(icon)), parent);
    button->setFont(platform::MaterialIcons::font(25));
    button->setAccessibleName(label);
    button->setToolTip(label);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedSize(40, 40);
    button->setStyleSheet(u"QPushButton { border: none; border-radius: 20px; color: black; background: transparent; }"
                          "QPushButton:hover, QPushButton:focus { background: rgba(0, 0, 0, 20); }"_s);
    return button;
}

void GlobalAppBar::setBackground(const QColor& color)
{
    m_background = color;
    update();
}

QString GlobalAppBar::title() const
{
    return m_fullTitle;
}

int GlobalAppBar::barHeight() const
{
    // If 50 height units come to 60 pixels the bar is 60 high; if they come to 45 it stays at 56.
    return qMax(kToolbarHeight, int(platform::ScreenUtil::h(50)));
}

void GlobalAppBar::applyMetrics()
{
    // The font goes first, because elideTitle() measures with the font the label has at that
    // moment.
    CustomTextWidget::headingTextBold(Qt::black, 12).applyTo(m_title);
    setFixedHeight(barHeight());
    elideTitle();
}

void GlobalAppBar::elideTitle()
{
    // One line, cut with an ellipsis when the title is longer than its room.
    m_title->setText(QFontMetrics(m_title->font()).elidedText(m_fullTitle, Qt::ElideRight, qMax(1, m_title->width())));
}

bool GlobalAppBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_title && event->type() == QEvent::Resize)
        elideTitle();
    return QWidget::eventFilter(watched, event);
}

void GlobalAppBar::goBack()
{
    // A given back action replaces the navigator's back request altogether; the two never both
    // run.
    if (m_onBack) {
        m_onBack();
        return;
    }
    // The app's back request, so that a page can refuse or ask first.
    platform::Navigator::back(this);
}

void GlobalAppBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), m_background);
}

QWidget* GlobalAppBar::scrollView(GlobalAppBar* bar, QWidget* content, QWidget* parent)
{
    return new AppBarScrollView(bar, content, parent);
}

void GlobalAppBar::fillPage(QWidget* page, const QString& title, QWidget* content)
{
    // A child widget paints its palette's window colour only with this flag set; without it the
    // cream would not show.
    page->setAutoFillBackground(true);
    QPalette pal = page->palette();
    pal.setColor(QPalette::Window, AppColors::creamColor);
    page->setPalette(pal);
    // The page must not have a layout yet, since a widget takes only one.
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scrollView(new GlobalAppBar(title), content, page));
}

AppBarScrollView::AppBarScrollView(GlobalAppBar* bar, QWidget* content, QWidget* parent)
    : QWidget(parent)
    , m_bar(bar)
{
    setObjectName(u"appBarScrollView"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* column = new QWidget;
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(0);
    // The page starts under the bar.
    m_spacer = new QWidget(column);
    m_spacer->setFixedHeight(bar->barHeight());
    columnLayout->addWidget(m_spacer);
    columnLayout->addWidget(content);
    columnLayout->addStretch(1);
    m_scroll->setWidget(column);
    layout->addWidget(m_scroll);
    // The bar is a sibling of the scroll area and in no layout: placeBar() alone gives it its
    // geometry, and it has to be raised to lie above the page.
    bar->setParent(this);
    bar->raise();
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &AppBarScrollView::onScrolled);
    // The bar's back button reached with the keyboard while the bar is slid away: it comes back,
    // so that the control with the focus can be seen.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && m_offset != 0 && m_bar->isAncestorOf(now)) {
            m_offset = 0;
            placeBar();
        }
    });
    // The spacer and the bar take the same height, otherwise the top of the content would be
    // covered or a gap would open.
    connect(platform::ScreenMetrics::instance(), &platform::ScreenMetrics::changed, this, [this] {
        m_spacer->setFixedHeight(m_bar->barHeight());
        placeBar();
    });
}

// Example with a bar 56 high: scrolling from 0 to 30 pushes it up by 30, on to 100 gives min(56,
// 30 + 70) = 56, fully hidden, and back to 95 is a negative delta that shows it whole again.
void AppBarScrollView::onScrolled(int value)
{
    const int delta = value - m_lastValue;
    m_lastValue = value;
    if (delta < 0 || value <= 0)
        m_offset = 0; // floating and snapping: any scroll back brings the whole bar back
    else
        m_offset = qMin(m_bar->height(), m_offset + delta);
    placeBar();
}

void AppBarScrollView::placeBar()
{
    // The bar stops short of a visible vertical scroll bar, which would otherwise be covered at
    // its upper end.
    const int scrollBar = m_scroll->verticalScrollBar()->isVisible() ? m_scroll->verticalScrollBar()->width() : 0;
    m_bar->setGeometry(0, -m_offset, width() - scrollBar, m_bar->barHeight());
    m_bar->raise();
}

void AppBarScrollView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeBar();
}

// Like fillPage(), this installs the page's layout, so the page must come without one. It sets no
// background.
platform::RefreshIndicator* buildRefreshablePage(
    QWidget* page, const QString& title, QWidget* content, int contentMargin, std::function<QCoro::Task<>()> refresh)
{
    auto* bar = new GlobalAppBar(title);
    auto* view = new AppBarScrollView(bar, content, page);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);

    auto* indicator = new platform::RefreshIndicator(view, std::move(refresh));
    indicator->setColor(AppColors::primaryColor);
    indicator->setStrokeWidth(2.5);
    // The bar lies over the top of the view, so the indicator has to settle below it: a bar of 56
    // and a margin of 20 give 76.
    indicator->setDisplacement(bar->barHeight() + contentMargin);
    auto* f5 = new QShortcut(QKeySequence::Refresh, page);
    // The page's while it is the route on top: a page pushed over it hides it, and its keys with it.
    f5->setContext(Qt::WindowShortcut);
    // F5 goes through the indicator, not straight to the callback, so both ways of refreshing take
    // the same path. The indicator is the context object, which ends the connection when it is
    // destroyed.
    QObject::connect(f5, &QShortcut::activated, indicator, [indicator] { indicator->refresh(); });
    return indicator;
}

// A stack's size hint is the largest over its pages, but a page with an Ignored vertical policy
// counts as 0 high. With a loading state of 300 and a list of 120, showing the list gives a hint
// of 120. `body` must already be in the stack.
void showListState(QStackedWidget* stack, QWidget* body)
{
    for (int i = 0; i < stack->count(); ++i) {
        QWidget* state = stack->widget(i);
        QSizePolicy policy = state->sizePolicy();
        policy.setVerticalPolicy(state == body ? QSizePolicy::Preferred : QSizePolicy::Ignored);
        state->setSizePolicy(policy);
    }
    stack->setCurrentWidget(body);
    stack->updateGeometry();
}
