#pragma once

#include <QByteArray>
#include <QString>

#include <exception>
#include <optional>

// The failure the GET operations of ApiService raise: its message is the user text of the
// transport failure. The client never sets a status code.
class ApiException : public std::exception {
public:
    explicit ApiException(QString message, std::optional<int> statusCode = std::nullopt, bool shownToUser = false)
        : m_message(std::move(message))
        , m_statusCode(statusCode)
        , m_shownToUser(shownToUser)
        , m_what(toString().toUtf8())
    { }

    const QString& message() const { return m_message; }
    std::optional<int> statusCode() const { return m_statusCode; }
    // The app's own popup tells the student of this failure (an expired session, a lost
    // connection), so the caller need not say it again.
    bool shownToUser() const { return m_shownToUser; }

    QString toString() const
    {
        return u"ApiException: " + m_message + u" (Status code: "
            + (m_statusCode ? QString::number(*m_statusCode) : QStringLiteral("null")) + u')';
    }
    const char* what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    std::optional<int> m_statusCode;
    bool m_shownToUser;
    QByteArray m_what;
};
