#pragma once

#include <QByteArray>
#include <QString>

#include <exception>
#include <optional>

// The failure the GET operations of ApiService raise: its message is the user text of the
// transport failure. The client never sets a status code.
class ApiException : public std::exception {
public:
    explicit ApiException(QString message, std::optional<int> statusCode = std::nullopt)
        : m_message(std::move(message))
        , m_statusCode(statusCode)
        , m_what(toString().toUtf8())
    { }

    const QString& message() const { return m_message; }
    std::optional<int> statusCode() const { return m_statusCode; }

    QString toString() const
    {
        return u"ApiException: " + m_message + u" (Status code: "
            + (m_statusCode ? QString::number(*m_statusCode) : QStringLiteral("null")) + u')';
    }
    const char* what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    std::optional<int> m_statusCode;
    QByteArray m_what;
};
