#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>

#include <memory>
#include <optional>
#include <variant>

// A JSON value for records whose text must keep the members in the order they were written:
// QJsonObject sorts its keys, so a record written through it loses the order its readers know.
// Only writes; records are read back through QJsonDocument.
class OrderedJson {
public:
    using Members = QList<QPair<QString, OrderedJson>>;

    OrderedJson() = default; // null
    OrderedJson(std::nullptr_t) { }
    OrderedJson(bool value)
        : m_value(value)
    { }
    OrderedJson(int value)
        : m_value(qint64(value))
    { }
    OrderedJson(qint64 value)
        : m_value(value)
    { }
    OrderedJson(double value)
        : m_value(value)
    { }
    OrderedJson(const QString& value)
        : m_value(value)
    { }
    // A text literal must not turn into a boolean.
    OrderedJson(const char*) = delete;

    // An optional value, null where there is none.
    template <class T> static OrderedJson orNull(const std::optional<T>& value)
    {
        return value ? OrderedJson(*value) : OrderedJson();
    }
    static OrderedJson array(QList<OrderedJson> elements = {});
    // A list of numbers 0 to 255, one per byte.
    static OrderedJson byteArray(const QByteArray& bytes);
    static OrderedJson object();
    // Keeps the order QJsonObject gives its members (sorted), which is all it has.
    static OrderedJson fromJsonValue(const QJsonValue& value);

    // Adds a member at the end of an object.
    OrderedJson& insert(const QString& key, OrderedJson value);
    // Adds an element at the end of an array.
    OrderedJson& append(OrderedJson value);

    bool isNull() const { return std::holds_alternative<std::monostate>(m_value); }

    // Compact JSON text in UTF-8.
    QByteArray toJson() const;

private:
    struct Bytes {
        QByteArray data;
    };
    using Array = QList<OrderedJson>;
    void write(QByteArray& out) const;

    // Arrays and objects are shared: copies of a record are cheap and never written through.
    std::variant<std::monostate, bool, qint64, double, QString, Bytes, std::shared_ptr<Array>, std::shared_ptr<Members>>
        m_value;
};
