#include "engine_host_window.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QCursor>
#include <QLoggingCategory>
#include <QScreen>
#include <QVBoxLayout>

#include <cstdint>

#include "platform/engine/bench_mark.h"
#include "platform/engine/first_paint.h"
#include "platform/engine/engine_view.h"
#include "window_system.h"

Q_LOGGING_CATEGORY(lcHost, "velmora.host")

namespace {

// Offers every native message to the window system's handler, which makes the title bar follow a
// change of the system's colours while the program runs. Consumes nothing.
class NativeMessageFilter final : public QAbstractNativeEventFilter {
public:
    explicit NativeMessageFilter(std::uintptr_t window)
        : m_window(window)
    { }
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        windowsystem::handleNativeMessage(m_window, eventType.constData(), message);
        return false;
    }

private:
    std::uintptr_t m_window;
};

}

EngineHostWindow::EngineHostWindow(platform::EngineProject project)
    : m_project(std::move(project))
{ }

EngineHostWindow::~EngineHostWindow()
{
    m_nativeMessages.reset();
    // The app's widgets go before the engine unloads its library.
    delete m_view;
    m_view = nullptr;
    m_engine.reset();
}

bool EngineHostWindow::create(const QString& title, QSize size)
{
    setWindowTitle(title);
    resize(size); // logical pixels: Qt applies the monitor's scale
    // Centred on the monitor under the mouse pointer.
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen)
        move(screen->availableGeometry().center() - rect().center());

    // The start-up benchmark's end point: the first paint pass of this window done.
    if (platform::benchEnabled())
        platform::watchFirstPaint(
            this, [] { platform::benchMark("paint_started"); }, [] { platform::benchMark("first_frame"); });
    // The native window exists from here on (still hidden), so the system's calls can reach it.
    const auto handle = std::uintptr_t(winId());
    if (windowsystem::excludeFromCapture(handle) == windowsystem::CaptureExclusion::Refused)
        qCDebug(lcHost) << "the system refused to keep the window out of screen captures";
    windowsystem::applySystemTheme(handle);
    m_nativeMessages = std::make_unique<NativeMessageFilter>(handle);
    qApp->installNativeEventFilter(m_nativeMessages.get());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new platform::EngineView(this);
    layout->addWidget(m_view);
    // The engine starts with a view of the window's client size, so that the app lays out its
    // first screen once, at the size it is shown at.
    layout->activate();

    m_engine = std::make_unique<platform::Engine>(m_project);
    platform::registerNativePlugins(*m_engine);
    // Hidden until the engine has its first frame.
    connect(m_view, &platform::EngineView::firstFrameReady, this, [this] { show(); });
    if (!m_engine->run(m_view)) {
        m_error = m_engine->errorString();
        return false;
    }
    m_view->scheduleFrame();
    return true;
}
