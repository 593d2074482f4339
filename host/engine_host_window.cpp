#include "engine_host_window.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QEvent>
#include <QFontDatabase>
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

// Qt's font database reads the system's fonts once, and again only once it has been invalidated,
// which removing an application font does (the fonts registered before stay registered, and are
// read again with the system's): so one of the program's own font files is registered a second
// time and removed again.
void reloadSystemFonts(const QString& assetsPath)
{
    const QDir fonts(QDir(assetsPath).filePath(QStringLiteral("fonts")));
    for (const QFileInfo& file : fonts.entryInfoList(QDir::Files, QDir::Name)) {
        const int copy = QFontDatabase::addApplicationFont(file.absoluteFilePath());
        if (copy < 0)
            continue;
        QFontDatabase::removeApplicationFont(copy);
        qCDebug(lcHost) << "the system's fonts changed: read again";
        return;
    }
    qCDebug(lcHost) << "the system's fonts changed, but no font file of the program's is there to have them read again";
}

// Offers every native message to the window system's handler with the window's native handle as
// it is at that message (Qt makes the native window anew now and then), which makes the title bar
// follow a change of the system's colours while the program runs, and reads the system's fonts
// again when they change. Consumes nothing.
class NativeMessageFilter final : public QAbstractNativeEventFilter {
public:
    NativeMessageFilter(const QWidget* window, QString assetsPath)
        : m_window(window)
        , m_assetsPath(std::move(assetsPath))
    { }
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        const auto handle = std::uintptr_t(m_window->internalWinId());
        if (handle != 0
            && windowsystem::handleNativeMessage(handle, eventType.constData(), message)
                == windowsystem::NativeMessage::SystemFontsChanged)
            reloadSystemFonts(m_assetsPath);
        return false;
    }

private:
    const QWidget* m_window;
    QString m_assetsPath;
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
    winId();
    hookNativeWindow();
    m_nativeMessages = std::make_unique<NativeMessageFilter>(this, m_project.assetsPath);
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

bool EngineHostWindow::event(QEvent* event)
{
    if (event->type() == QEvent::WinIdChange)
        hookNativeWindow();
    return QWidget::event(event);
}

void EngineHostWindow::hookNativeWindow()
{
    // Nothing while the native window is gone (between Qt's destroying one and making the next),
    // and once for each window: a later one may be given the handle of one gone before it.
    const auto handle = std::uintptr_t(internalWinId());
    const bool done = handle == m_hookedWindow;
    m_hookedWindow = handle;
    if (handle == 0 || done)
        return;
    if (windowsystem::excludeFromCapture(handle) == windowsystem::CaptureExclusion::Refused)
        qCDebug(lcHost) << "the system refused to keep the window out of screen captures";
    windowsystem::applySystemTheme(handle);
    qCDebug(lcHost).noquote() << "window-system calls made for native window" << QString::number(handle);
}
