#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include "platform/modules/web_view.h"
#include "platform/ui/dialog_route.h"

class QLabel;
class IconButton;

namespace platform {
class CircularProgressIndicator;
class WebViewFrame;
}

// A web form filling the window: a top bar with a close button and the title, and the form's page
// in a web view of the popup environment below it, every navigation allowed. A spinner shows until
// the first page has loaded. The close button closes the dialog that holds the view.
class InAppFormView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTopBarHeight = 56;

    InAppFormView(QString url, QString title, QWidget* parent = nullptr);

    // How a form dialog is shown: over the whole window, closed only by its own button (a tap
    // beside it or Escape must not throw away what the student typed).
    static platform::DialogOptions dialogOptions();

    const QString& url() const { return m_url; }
    const QString& title() const { return m_title; }
    bool isLoading() const { return m_loading; }
    // The form's view; nullptr when the web engine could not be loaded.
    platform::WebView* webView() const { return m_view; }
    IconButton* closeButton() const { return m_close; }
    QLabel* titleLabel() const { return m_titleLabel; }
    platform::CircularProgressIndicator* spinner() const { return m_spinner; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void onLoadFinished();
    void closeDialog();

    QString m_url;
    QString m_title;
    bool m_loading = true;
    IconButton* m_close = nullptr;
    QLabel* m_titleLabel = nullptr;
    platform::WebViewFrame* m_frame = nullptr;
    QPointer<platform::WebView> m_view;
    platform::CircularProgressIndicator* m_spinner = nullptr;
};
