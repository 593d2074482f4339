#include "platform/webview/web_view_module.h"

#include <QDir>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include "platform/modules/web_engine_settings.h"

namespace platform {

namespace {

// The one profile of the process, set up from the values start-up fixed.
QWebEngineProfile* sharedProfile()
{
    static QWebEngineProfile* profile = [] {
        const WebEngineSettings& s = webEngineSettings();
        if (!s.extraArguments.isEmpty()) {
            QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
            for (const QString& arg : s.extraArguments)
                flags += ' ' + arg.toUtf8();
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.trimmed());
        }
        QWebEngineProfile* p = nullptr;
        if (s.storagePath.isEmpty()) {
            p = QWebEngineProfile::defaultProfile();
        } else {
            QDir().mkpath(s.storagePath);
            QFile::setPermissions(
                s.storagePath, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            p = new QWebEngineProfile(QStringLiteral("velmora"));
            p->setPersistentStoragePath(QDir(s.storagePath).filePath(QStringLiteral("storage")));
            p->setCachePath(QDir(s.storagePath).filePath(QStringLiteral("cache")));
        }
        p->settings()->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, !s.autoplayWithoutGesture);
        return p;
    }();
    return profile;
}

class EngineWebView final : public WebView {
public:
    explicit EngineWebView(QWidget* parent)
        : WebView(parent)
        , m_view(new QWebEngineView(this))
    {
        m_view->setPage(new QWebEnginePage(sharedProfile(), m_view));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_view);
        connect(m_view, &QWebEngineView::loadStarted, this, &WebView::loadStarted);
        connect(m_view, &QWebEngineView::loadFinished, this, &WebView::loadFinished);
        connect(m_view, &QWebEngineView::urlChanged, this, &WebView::urlChanged);
        connect(m_view, &QWebEngineView::titleChanged, this, &WebView::titleChanged);
    }

    void load(const QUrl& url) override { m_view->load(url); }
    void setHtml(const QString& html, const QUrl& baseUrl) override { m_view->setHtml(html, baseUrl); }
    QUrl url() const override { return m_view->url(); }
    QString title() const override { return m_view->title(); }

private:
    QWebEngineView* m_view;
};

}

WebView* WebViewModule::createWebView(QWidget* parent)
{
    return new EngineWebView(parent);
}

}
