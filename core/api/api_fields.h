#pragma once

#include <QByteArray>
#include <QFileInfo>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>
#include <variant>

// A file part of a multipart POST: read from a path when it is sent, or given as bytes.
struct ApiFile {
    QString path; // empty when the bytes are given
    QByteArray bytes;
    QString fileName;
    QByteArray contentType = "application/octet-stream";

    // The file name defaults to the last part of the path.
    static ApiFile fromPath(const QString& path, QString fileName = {}, QByteArray contentType = {})
    {
        ApiFile f;
        f.path = path;
        f.fileName = fileName.isEmpty() ? QFileInfo(path).fileName() : std::move(fileName);
        if (!contentType.isEmpty())
            f.contentType = std::move(contentType);
        return f;
    }
    static ApiFile fromBytes(QByteArray bytes, QString fileName, QByteArray contentType = {})
    {
        ApiFile f;
        f.bytes = std::move(bytes);
        f.fileName = std::move(fileName);
        if (!contentType.isEmpty())
            f.contentType = std::move(contentType);
        return f;
    }
};

// One value of the fields of a POST: a text (numbers and flags in their text form, none as the
// empty text) or a file.
class ApiField {
public:
    ApiField() = default; // none: sent as the empty text
    ApiField(std::nullopt_t) { }
    ApiField(QString text)
        : m_value(std::move(text))
    { }
    ApiField(const char16_t* text)
        : m_value(QString::fromUtf16(text))
    { }
    // A plain C string would silently turn into a flag.
    ApiField(const char*) = delete;
    ApiField(int number)
        : m_value(QString::number(number))
    { }
    ApiField(qint64 number)
        : m_value(QString::number(number))
    { }
    ApiField(bool flag)
        : m_value(flag ? QStringLiteral("true") : QStringLiteral("false"))
    { }
    ApiField(ApiFile file)
        : m_value(std::move(file))
    { }

    bool isFile() const { return std::holds_alternative<ApiFile>(m_value); }
    const ApiFile* file() const { return std::get_if<ApiFile>(&m_value); }
    QString text() const
    {
        const QString* t = std::get_if<QString>(&m_value);
        return t ? *t : QString();
    }

private:
    std::variant<QString, ApiFile> m_value;
};

// The fields of a POST in their wire order.
using ApiFields = QList<QPair<QString, ApiField>>;
// The query parameters of a GET in their wire order; values are percent-encoded when sent.
using ApiQuery = QList<QPair<QString, QString>>;
