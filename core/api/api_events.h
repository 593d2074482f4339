#pragma once

#include <QObject>
#include <QString>

// A failure of the API client that the student must hear of: an expired session or a lost
// connection, with the client's user text. The client only reports it; whoever shows reports (the
// app frame) accepts the ones that are on screen and closes them when they have gone.
class ApiReport final : public QObject {
    Q_OBJECT
public:
    enum class Kind { SessionExpired, ConnectionLost };
    Q_ENUM(Kind)

    ApiReport(Kind kind, QString message, QObject* parent = nullptr);

    Kind kind() const { return m_kind; }
    // The title of the popup that shows it: "Session Expired" or "No Internet Connection".
    QString title() const;
    const QString& message() const { return m_message; }

    // The report is on screen, in a popup of its own or in one that already says the same, from
    // now until close().
    void accept();
    bool isAccepted() const { return m_accepted; }
    // It has left the screen, by whatever means; emits closed() once and deletes the report later.
    void close();

Q_SIGNALS:
    void closed();

private:
    Kind m_kind;
    QString m_message;
    bool m_accepted = false;
    bool m_closed = false;
};

// Where every API client reports. Nothing here is a widget: the transport shows no UI, and a
// program without a listener (a tool, a test of the client alone) simply shows nothing.
class ApiEvents final : public QObject {
    Q_OBJECT
public:
    static ApiEvents& instance();

    // Hands a new report to the listeners; the caller deletes it when nobody accepted it.
    void report(ApiReport* report) { Q_EMIT reported(report); }

Q_SIGNALS:
    // Delivered at once, on the client's thread: a listener that shows the report accepts it
    // before returning; a report nobody accepted is dropped.
    void reported(ApiReport* report);

private:
    ApiEvents() = default;
};
