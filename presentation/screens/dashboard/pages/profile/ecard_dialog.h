#pragma once

#include <QFrame>
#include <QString>
#include <QUrl>

namespace platform {
class WebView;
class WebViewFrame;
}

// The student's e-card: a white dialog holding a 200 by 400 pixel web view of the card's address,
// made (and the web engine loaded) only when the dialog opens. The view follows links only on the
// host its first load ended on; an address that is not a web address leaves it empty.
class ECardDialog final : public QFrame {
    Q_OBJECT
public:
    static constexpr int kViewWidth = 200;
    static constexpr int kViewHeight = 400;

    explicit ECardDialog(const QUrl& address, QWidget* parent = nullptr);

    // Opens the dialog over the navigator of `context`; a tap outside and Escape close it.
    static void show(const QWidget* context, const QString& address);

    // nullptr when the web engine cannot be loaded.
    platform::WebView* view() const;
    // The host the view keeps to; empty until the first load has ended.
    const QString& host() const { return m_host; }
    // Whether the view may go to `url` now.
    bool allows(const QUrl& url) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void firstLoadEnded();

    platform::WebViewFrame* m_frame;
    QString m_host;
    bool m_firstLoadEnded = false;
};
