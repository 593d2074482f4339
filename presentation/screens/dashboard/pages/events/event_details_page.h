#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class EventPicture;
class QLabel;
class QAbstractButton;

// What the details page shows of an event: the seven texts that the events page's events and the
// dashboard's events both carry under these names.
struct EventDetails {
    std::optional<QString> imageUrl;
    std::optional<QString> title;
    std::optional<QString> location;
    std::optional<QString> time;
    std::optional<QString> date;
    std::optional<QString> description;
    std::optional<QString> registerLink;

    template <class Record> static EventDetails of(const Record& event)
    {
        return { event.imageUrl(), event.title(), event.location(), event.time(), event.date(), event.description(),
            event.registerLink() };
    }
    bool operator==(const EventDetails&) const = default;
};

// One event on a page of its own: its picture under the round back button, the title, where and
// when, what it is about, and "Register Now" when it has a registration link.
class EventDetailsPage final : public QWidget {
    Q_OBJECT
public:
    static inline const QString couldNotLaunchText = QStringLiteral("Could not launch ");

    explicit EventDetailsPage(const EventDetails& event, QWidget* parent = nullptr);

    // Pushes the page for `event` on the navigator of `context`.
    static void open(const QWidget* context, const EventDetails& event);

    // Opens a registration link in the system's browser. Only a web address is opened; anything
    // else, or an address nothing can open, says "Could not launch <link>" in a snack bar over
    // `context`. True when it was handed to the system.
    static bool gotoRegisterLink(const QWidget* context, const std::optional<QString>& link);

    const EventDetails& event() const { return m_event; }
    EventPicture* picture() const { return m_picture; }
    // The register button, or nullptr when the event has no link.
    QAbstractButton* registerButton() const { return m_register; }
    // The value shown beside "Location:", "Time:" or "Date:".
    QString valueOf(const QString& label) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyMetrics();

    EventDetails m_event;
    EventPicture* m_picture = nullptr;
    QWidget* m_back = nullptr;
    QAbstractButton* m_register = nullptr;
    QList<QPair<QLabel*, QLabel*>> m_rows;
};
