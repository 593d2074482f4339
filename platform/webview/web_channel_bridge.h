#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QVariantList>

class QWebChannel;
class QWebEnginePage;

namespace platform {

// The named script handlers of one page: the page's scripts call
// window.appBridge.callHandler(name, ...arguments) and the call arrives as handlerCalled. It rides on
// a web channel with this one object; the page's half (the channel's script and a small wrapper
// that waits for the channel) is added to every document the main frame creates.
class WebChannelBridge final : public QObject {
    Q_OBJECT
public:
    explicit WebChannelBridge(QWebEnginePage* page);

    // Calls of `name` are passed on from now; calls of names never added are dropped.
    void addHandler(const QString& name);

    // The page's side; not for the app.
    Q_INVOKABLE void callHandler(const QString& name, const QVariantList& arguments);

Q_SIGNALS:
    void handlerCalled(const QString& name, const QVariantList& arguments);

private:
    QWebChannel* m_channel;
    QSet<QString> m_handlers;
};

}
