#pragma once

#include <QString>

// The short profile the dashboard shows from the stored login record, until and besides the user
// information from the backend.
class Profile {
public:
    Profile() = default;
    Profile(QString name, QString image, QString studentCode, QString ecard)
        : m_name(std::move(name))
        , m_image(std::move(image))
        , m_studentCode(std::move(studentCode))
        , m_ecard(std::move(ecard))
    { }

    // What shows before the login record is read: the build's placeholder name and photo address.
    static Profile placeholder();

    const QString& name() const { return m_name; }
    // Address of the student's photo.
    const QString& image() const { return m_image; }
    const QString& studentCode() const { return m_studentCode; }
    // Address of the student's e-card.
    const QString& ecard() const { return m_ecard; }

    bool operator==(const Profile&) const = default;

private:
    QString m_name;
    QString m_image;
    QString m_studentCode;
    QString m_ecard;
};
