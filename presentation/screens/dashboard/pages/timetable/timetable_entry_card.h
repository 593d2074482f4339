#pragma once

#include <QString>
#include <QWidget>

#include "core/models/timetable_result.h"

class CustomMainButton;
class QLabel;

// An icon beside a text of up to three lines (the teacher, the room).
class InfoRow final : public QWidget {
    Q_OBJECT
public:
    InfoRow(char16_t icon, const QString& text, QWidget* parent = nullptr);
    QString text() const;

private:
    class Icon;
    QLabel* m_text = nullptr;
};

// One class of the chosen day: its times, with the join button for a class held online, beside
// the subject and section, the teacher and the room.
class TimetableEntryCard final : public QWidget {
    Q_OBJECT
public:
    static inline const QString joinText = QStringLiteral("Join Online Class");
    static inline const QString noLinkText = QStringLiteral("Zoom link is not found. Contact to class teacher.");
    static inline const QString cannotLaunchText = QStringLiteral("Could not launch URL");

    explicit TimetableEntryCard(const TimetableResult& entry, QWidget* parent = nullptr);

    const TimetableResult& entry() const { return m_entry; }
    QString timeText() const;
    QString titleText() const;
    // None for a class that is not held online.
    CustomMainButton* joinButton() const { return m_join; }
    // Opens the meeting in the system's browser; a missing link, or one that is not a web address,
    // says so in a snack bar and opens nothing.
    void joinClass();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TimetableResult m_entry;
    CustomMainButton* m_join = nullptr;
};
