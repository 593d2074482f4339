#pragma once

#include <QJsonObject>
#include <QObject>

#include "backend_stub.h"

// The demo backend: the stub with a coherent data set for one demo student and in-memory state,
// so that what the program posts shows up again.
class DemoBackend final : public QObject {
    Q_OBJECT
public:
    static constexpr const char* demoEmail = "demo.student@velmora.example";
    static constexpr const char* demoPassword = "demo1234";

    explicit DemoBackend(const QString& dataDirectory, QObject* parent = nullptr);
    BackendStub& stub() { return m_stub; }

    // Loads <data>/<name>.json; an empty object when missing.
    QJsonObject data(const QString& name) const;

private:
    void installLogin();

    BackendStub m_stub;
    QString m_dataDirectory;
    QString m_token;
};
