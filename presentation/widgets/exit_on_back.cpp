#include "presentation/widgets/exit_on_back.h"

#include <QEvent>
#include <QLoggingCategory>
#include <QPointer>
#include <QWidget>

#include "platform/ui/navigator.h"

Q_LOGGING_CATEGORY(lcBack, "velmora.navigation")

namespace {

// On the desktop the window's own close button ends the program; a stray Escape or mouse-back
// press on the login form must not close the window and throw away what was typed.
QCoro::Task<bool> refuseAndStay()
{
    qCDebug(lcBack) << "back refused on a root screen: the window stays";
    co_return false;
}

class WillPopBinding final : public QObject {
public:
    WillPopBinding(QWidget* page, platform::Route::WillPop willPop)
        : QObject(page)
        , m_page(page)
        , m_willPop(std::move(willPop))
    {
        page->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_page && event->type() == QEvent::Show) {
            platform::Navigator* nav = platform::Navigator::of(m_page);
            if (platform::Route* route = nav ? nav->routeOf(m_page) : nullptr)
                route->setWillPop(m_willPop);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QWidget> m_page;
    platform::Route::WillPop m_willPop;
};

}

void bindWillPop(QWidget* page, platform::Route::WillPop willPop)
{
    new WillPopBinding(page, std::move(willPop));
}

void refuseBackNavigation(QWidget* page)
{
    bindWillPop(page, &refuseAndStay);
}
