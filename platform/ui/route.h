#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <memory>

namespace platform {

class Navigator;

// What a push asked for: the route's name and its arguments.
struct RouteSettings {
    QString name;
    QVariant arguments;
};

// One entry of a navigator's stack: a page that covers what is below it, or an overlay (a dialog)
// that leaves it visible. The route owns its widget; it completes with a result when it is popped.
class Route : public QObject {
    Q_OBJECT
public:
    enum class Kind { Page, Overlay };
    using Builder = std::function<QWidget*()>;
    // Asked before a maybePop(); false keeps the route. May wait (for a dialog, say).
    using WillPop = std::function<QCoro::Task<bool>()>;

    Route(Builder builder, Kind kind = Kind::Page, RouteSettings settings = {});
    ~Route() override;

    Kind kind() const { return m_kind; }
    bool isOverlay() const { return m_kind == Kind::Overlay; }
    const RouteSettings& settings() const { return m_settings; }
    QString name() const { return m_settings.name; }

    // Whether a tap on the barrier or Escape may dismiss an overlay.
    bool barrierDismissible() const { return m_barrierDismissible; }
    void setBarrierDismissible(bool dismissible) { m_barrierDismissible = dismissible; }

    void setWillPop(WillPop willPop) { m_willPop = std::move(willPop); }
    QCoro::Task<bool> willPop();

    Navigator* navigator() const;
    QWidget* widget() const { return m_widget; }
    bool isActive() const;
    bool isCompleted() const { return m_completed; }
    QVariant result() const { return m_result; }

    // Ends when the route has been popped or removed; its result (null when removed). The waiting
    // code resumes from the event loop once the navigator is done with the route, or when the
    // route is destroyed, whichever comes first: a route that goes with its navigator (a window
    // closed, a tab's stack dropped at a logout) still ends every wait on it.
    QCoro::Task<QVariant> popped();

Q_SIGNALS:
    void completed(const QVariant& result);

private:
    friend class Navigator;
    struct Outcome;
    QWidget* build();
    void complete(const QVariant& result);

    Builder m_builder;
    Kind m_kind;
    RouteSettings m_settings;
    bool m_barrierDismissible = true;
    WillPop m_willPop;
    QPointer<Navigator> m_navigator;
    QPointer<QWidget> m_widget;
    // Where the focus was when the route came: it goes back there when the route is popped.
    QPointer<QWidget> m_focusBefore;
    bool m_completed = false;
    QVariant m_result;
    // Shared with the frames that await popped(): they read the result here, so they never need
    // the route itself once they have been resumed.
    std::shared_ptr<Outcome> m_outcome;
};

}
