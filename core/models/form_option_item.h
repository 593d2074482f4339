#pragma once

#include <QJsonObject>
#include <QString>

// One choice of a resume drop-down that the backend offers (a school, a field of study, ...): only
// its display text is kept, its id is not used.
class FormOptionItem final {
public:
    explicit FormOptionItem(QString title = {})
        : m_title(std::move(title))
    { }
    // The entry's `title` in its text form; empty when absent.
    static FormOptionItem fromJson(const QJsonObject& json);

    const QString& title() const { return m_title; }
    bool operator==(const FormOptionItem&) const = default;

private:
    QString m_title;
};
