/*
 * Lets scripts in a page call named handlers in the app over QtWebChannel. The constructor
 * publishes the bridge object on the page's channel and installs two scripts, Qt's channel library
 * and a wrapper that defines window.appBridge and queues calls until the channel is up. A call
 * then reaches callHandler(), which emits it as a signal if addHandler() has registered its name.
 */
#include "platform/webview/web_channel_bridge.h"

#include <QFile>
#include <QLoggingCategory>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

Q_LOGGING_CATEGORY(lcWebChannelBridge, "velmora.platform.webview")

namespace platform {

namespace {

// The wrapper reads this name literally, as channel.objects.appHandlers, so the two must change
// together.
const QString kObjectName = QStringLiteral("appHandlers");

// Waits for the channel (its transport may come after the document's first script) and queues the
// calls made meanwhile. A page without the transport never gets the object, and its calls go
// nowhere.
const QString kWrapper = QStringLiteral(R"JS((function () {
  if (window.appBridge) return;
  var handlers = null, waiting = [], connecting = false;
  function connect() {
    if (handlers || connecting || !(window.qt && qt.webChannelTransport && window.QWebChannel)) return;
    connecting = true;
    new QWebChannel(qt.webChannelTransport, function (channel) {
      handlers = channel.objects.appHandlers;
      var queued = waiting;
      waiting = [];
      queued.forEach(function (call) { handlers.callHandler(call[0], call[1]); });
    });
  }
  window.appBridge = {
    callHandler: function (name) {
      var args = Array.prototype.slice.call(arguments, 1);
      if (handlers) {
        handlers.callHandler(String(name), args);
        return;
      }
      waiting.push([String(name), args]);
      connect();
    }
  };
  connect();
  document.addEventListener('DOMContentLoaded', connect);
})();
)JS");

QString channelScriptSource()
{
    QFile file(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcWebChannelBridge) << "the web channel's script is missing: pages cannot call the app";
        // The empty source is still inserted; unless the page defines window.QWebChannel itself,
        // the wrapper never connects and calls stay queued.
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

QWebEngineScript documentScript(const QString& name, const QString& source)
{
    QWebEngineScript script;
    script.setName(name);
    script.setSourceCode(source);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    // The page's own scripts call it, so it lives in their world; frames of other sites get none.
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    return script;
}

}

WebChannelBridge::WebChannelBridge(QWebEnginePage* page)
    : QObject(page)
    , m_channel(new QWebChannel(this))
{
    m_channel->registerObject(kObjectName, this);
    // The transport appears only in the world named here, so it must match the one
    // documentScript() sets.
    page->setWebChannel(m_channel, QWebEngineScript::MainWorld);
    // Read once per process and shared by later bridges; a failed read is kept as well.
    static const QString channelScript = channelScriptSource();
    page->scripts().insert(documentScript(QStringLiteral("velmora-web-channel"), channelScript));
    page->scripts().insert(documentScript(QStringLiteral("velmora-app-bridge"), kWrapper));
}

void WebChannelBridge::addHandler(const QString& name)
{
    // A set, so registering a name twice changes nothing.
    m_handlers.insert(name);
}

void WebChannelBridge::callHandler(const QString& name, const QVariantList& arguments)
{
    // appBridge.callHandler('save', 1, 2) arrives as name "save" with arguments [1, 2]; the match
    // is case-sensitive.
    if (!m_handlers.contains(name)) {
        // The page chooses the name, so the log takes at most 64 characters of it.
        qCDebug(lcWebChannelBridge).noquote() << "a page called an unknown handler:" << name.left(64);
        return;
    }
    Q_EMIT handlerCalled(name, arguments);
}

}
