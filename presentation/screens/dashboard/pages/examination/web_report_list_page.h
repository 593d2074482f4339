#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <functional>

class QStackedWidget;
class QVBoxLayout;

namespace platform {
class ChangeNotifier;
class FittedLabel;
class RefreshIndicator;
}

// The layout the examination and evaluation screens share: the inner pages' app bar over a cream
// page, eight loading tiles while the provider loads, its rows once it has some, otherwise one line
// saying there are none. F5 loads again under the refresh indicator; the first visit after sign-in
// loads once the page is on screen.
class WebReportListPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kShimmerTiles = 8;

    // What the page shows now: the loading list, the rows or the empty text.
    QWidget* shownBody() const;
    QWidget* shimmerList() const { return m_shimmerList; }
    QWidget* rowList() const { return m_rowList; }
    platform::FittedLabel* emptyLabel() const { return m_empty; }
    platform::RefreshIndicator* refreshIndicator() const { return m_indicator; }

    // F5: the list fetched again under the refresh indicator.
    QCoro::Task<> refreshList();

protected:
    struct Source {
        platform::ChangeNotifier* provider = nullptr;
        std::function<bool()> isLoading;
        // The provider's rows, built anew; empty when it has none.
        std::function<QList<QWidget*>()> rows;
        std::function<QCoro::Task<>()> refresh;
        std::function<QCoro::Task<>()> ensureLoaded;
        std::function<QWidget*()> shimmerTile;
    };

    WebReportListPage(const QString& title, const QString& emptyText, Source source, QWidget* parent = nullptr);
    // The empty list's line (a failure may say something else there).
    void setEmptyText(const QString& text);
    // Called once the rows have been redrawn from the provider.
    virtual void afterRefresh() { }

private:
    void refresh();

    Source m_source;
    QStackedWidget* m_body = nullptr;
    QWidget* m_shimmerList = nullptr;
    QWidget* m_rowList = nullptr;
    QVBoxLayout* m_rows = nullptr;
    platform::FittedLabel* m_empty = nullptr;
    platform::RefreshIndicator* m_indicator = nullptr;
};

// The "view" chip at the end of a report's row: opens `address` in the full-screen web page
// titled `title`.
QWidget* reportViewChip(const QString& label, const QString& address, const QString& title, QWidget* parent);

// The white rounded box of a report's row, painted by the row's paintEvent.
void paintReportRow(QWidget* row);
