#include "presentation/widgets/exit_on_back.h"

#include <QEvent>
#include <QLoggingCategory>
#include <QPointer>
#include <QWidget>

#include "platform/ui/navigator.h"
#include "platform/ui/route.h"

Q_LOGGING_CATEGORY(lcBack, "velmora.navigation")

namespace {

// On the desktop the window's own close button ends the program; a stray Escape or mouse-back
// press on the login form must not close the window and throw away what was typed.
QCoro::Task<bool> refuseAndStay()
{
    qCDebug(lcBack) << "back refused on a root screen: the window stays";
    co_return false;
}

// Binds the refusal to the page's route the first time the page is shown (a route exists only
// once the navigator has built the page).
class BackRefusal final : public QObject {
public:
    explicit BackRefusal(QWidget* page)
        : QObject(page)
        , m_page(page)
    {
        page->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_page && event->type() == QEvent::Show) {
            platform::Navigator* nav = platform::Navigator::of(m_page);
            if (platform::Route* route = nav ? nav->routeOf(m_page) : nullptr)
                route->setWillPop(&refuseAndStay);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QWidget> m_page;
};

}

void refuseBackNavigation(QWidget* page)
{
    new BackRefusal(page);
}
