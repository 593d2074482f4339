#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <array>

#include "core/api/api_events.h"

// The app frame's side of the API client's reports. Each report becomes the error popup on the
// root navigator, once the window is up; at most one popup of a kind is on screen app-wide, and a
// report that an open popup already says joins it instead of stacking another. An expired
// session's "OK" signs the student out.
class ApiErrorPresenter final : public QObject {
    Q_OBJECT
public:
    explicit ApiErrorPresenter(QObject* parent = nullptr);
    ~ApiErrorPresenter() override;

private:
    struct Shown {
        quint64 popup = 0; // the popup on screen, 0 for none
        QList<QPointer<ApiReport>> reports; // what it says for its clients
    };

    void present(ApiReport* report);
    QCoro::Task<> showPopup(ApiReport::Kind kind, quint64 popup, QString title, QString message);
    // The popup has gone (its route completed, or its widget was deleted first).
    void closed(ApiReport::Kind kind, quint64 popup);
    Shown& shown(ApiReport::Kind kind) { return m_shown[static_cast<size_t>(kind)]; }

    std::array<Shown, 2> m_shown;
    quint64 m_lastPopup = 0;
};
