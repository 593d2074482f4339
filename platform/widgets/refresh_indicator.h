#pragma once

#include <QColor>
#include <QKeySequence>
#include <QPointer>
#include <QWidget>

#include <QCoroTask>

#include <functional>

class QShortcut;

namespace platform {

class CircularProgressIndicator;

// The refresh indicator of a list or page: a spinner in a white disc that stands at the top centre
// of its host while a refresh runs, and goes when it ends. On the desktop a refresh is started by
// a key (F5 where the page offers it, setShortcut) or a button of the page, never by the wheel.
class RefreshIndicator final : public QWidget {
    Q_OBJECT
public:
    using Refresh = std::function<QCoro::Task<>()>;

    static constexpr int kDiscSize = 41;
    static constexpr int kDefaultDisplacement = 40;
    static constexpr double kDefaultStrokeWidth = 2.5;

    explicit RefreshIndicator(QWidget* host, Refresh onRefresh = {});

    void setOnRefresh(Refresh onRefresh) { m_onRefresh = std::move(onRefresh); }
    void setColor(const QColor& color);
    void setStrokeWidth(double width);
    // From the host's top edge to the disc's.
    void setDisplacement(int pixels);
    int displacement() const { return m_displacement; }
    // Starts a refresh on `keys` wherever the focus is inside the host.
    void setShortcut(const QKeySequence& keys);

    // Runs the refresh with the indicator shown until it has ended. A call while one runs adds
    // nothing and ends at once.
    QCoro::Task<> refresh();
    bool isRefreshing() const { return m_refreshing; }

Q_SIGNALS:
    void refreshingChanged(bool refreshing);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void place();
    void setRefreshing(bool refreshing);

    QPointer<QWidget> m_host;
    Refresh m_onRefresh;
    CircularProgressIndicator* m_spinner = nullptr;
    QShortcut* m_shortcut = nullptr;
    int m_displacement = kDefaultDisplacement;
    bool m_refreshing = false;
};

}
