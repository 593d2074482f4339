#pragma once

#include <QUuid>
#include <QWidget>

#include <memory>

class WebViewModel;

// One tab of the browser: the view of one page, with its own page record and an identity that
// no other tab has. The browser model owns its tabs; a screen that shows one only borrows it and
// gives it back (setParent(nullptr)) before the screen goes.
class WebViewTab final : public QWidget {
    Q_OBJECT
public:
    explicit WebViewTab(std::unique_ptr<WebViewModel> model, QUuid identity = QUuid::createUuid());
    ~WebViewTab() override;

    WebViewModel& model() const { return *m_model; }
    const QUuid& identity() const { return m_identity; }

private:
    std::unique_ptr<WebViewModel> m_model;
    QUuid m_identity;
};
