#pragma once

#include <QObject>

// Cancels the POSTs bound to it. A POST bound to a token that is already cancelled is not sent.
class ApiCancelToken final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool isCancelled() const { return m_cancelled; }
    void cancel()
    {
        if (m_cancelled)
            return;
        m_cancelled = true;
        Q_EMIT cancelled();
    }

Q_SIGNALS:
    void cancelled();

private:
    bool m_cancelled = false;
};
