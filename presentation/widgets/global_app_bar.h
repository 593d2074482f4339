#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <functional>

class QLabel;
namespace platform {
class RefreshIndicator;
}
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QHBoxLayout;

// The title bar of the inner pages: a back arrow at the left (the back action, else closing the
// current route), the title centred, the actions at the right. Put over a scrolling page with
// scrollView(), it scrolls away with the page and slides back in as soon as the page scrolls back.
class GlobalAppBar final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kToolbarHeight = 56;

    GlobalAppBar(const QString& title, QList<QWidget*> actions = {}, std::function<void()> onBack = {},
        QWidget* parent = nullptr);

    QString title() const;
    QPushButton* backButton() const { return m_back; }
    // The cream of the inner pages by default.
    void setBackground(const QColor& color);
    // A round icon button of the back arrow's look, for the bar's actions; `label` says what it does.
    static QPushButton* iconButton(char16_t icon, const QString& label, QWidget* parent = nullptr);
    // max(50 height units, the 56-pixel toolbar).
    int barHeight() const;

    // A page that scrolls `content` under `bar`.
    static QWidget* scrollView(GlobalAppBar* bar, QWidget* content, QWidget* parent = nullptr);
    // Makes `page` an inner page on the cream background that scrolls `content` under a bar titled
    // `title`.
    static void fillPage(QWidget* page, const QString& title, QWidget* content);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyMetrics();
    void elideTitle();
    void goBack();

    QPushButton* m_back = nullptr;
    QLabel* m_title = nullptr;
    std::function<void()> m_onBack;
    QString m_fullTitle;
    QColor m_background;
};

// The scrolling page under a floating GlobalAppBar.
class AppBarScrollView final : public QWidget {
    Q_OBJECT
public:
    AppBarScrollView(GlobalAppBar* bar, QWidget* content, QWidget* parent = nullptr);

    GlobalAppBar* bar() const { return m_bar; }
    QScrollArea* scrollArea() const { return m_scroll; }
    // How far the bar is pushed up out of view (0: fully shown).
    int barOffset() const { return m_offset; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void onScrolled(int value);
    void placeBar();

    GlobalAppBar* m_bar;
    QScrollArea* m_scroll;
    QWidget* m_spacer;
    int m_lastValue = 0;
    int m_offset = 0;
};

// The frame of a list page: `content` scrolling under an app bar titled `title`, laid out over the
// whole of `page`, with the pull-down refresh indicator and F5 (while the page is the route on top)
// both running `refresh`. `contentMargin` is the content's top margin, where the indicator settles.
platform::RefreshIndicator* buildRefreshablePage(
    QWidget* page, const QString& title, QWidget* content, int contentMargin, std::function<QCoro::Task<>()> refresh);

// Shows `body` in a list page's `stack` of states (loading, empty, the list), the stack being as high
// as what it shows, not as its highest state: a short list does not scroll.
void showListState(QStackedWidget* stack, QWidget* body);
