#pragma once

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <optional>

class QLabel;

// The support contacts the profile page offers: the backend's, each missing one replaced by the
// build's fallback.
struct SupportContacts {
    QString whatsappNumber;
    QString email;
    QString phone;

    static SupportContacts resolve(const std::optional<QString>& whatsappNumber, const std::optional<QString>& email,
        const std::optional<QString>& phone);
    // SettingsProvider's contacts and the build's fallbacks.
    static SupportContacts current();
};

// The addresses the contacts open. Each is built from its parts, never by joining texts, so that
// a contact value can neither add a query nor change the scheme. Invalid when the address cannot be
// built (a click-to-chat base that is not https, a number without digits, an empty value).
namespace SupportAddress {
// The click-to-chat base address of the build followed by the digits of `number`.
QUrl whatsapp(const QString& number);
QUrl whatsapp(const QString& number, const QUrl& base);
QUrl mail(const QString& email);
QUrl phone(const QString& number);
}

// The support dialog's content: "Contact Information" and a row for each contact that has a
// value (a line saying there are none when none has). A press on a row opens its address through the URL launcher; a
// refusal shows a snack bar on `page` for four seconds, while that page is still there.
class SupportCenterDialog final : public QWidget {
    Q_OBJECT
public:
    static inline const QString whatsappFailedText = QStringLiteral("Could not launch WhatsApp");
    static inline const QString mailFailedText = QStringLiteral("Could not open email client");
    static inline const QString phoneFailedText = QStringLiteral("Could not place call");
    static inline const QString noContactsText = QStringLiteral("No contact details are available at the moment.");

    SupportCenterDialog(const SupportContacts& contacts, QWidget* page, QWidget* parent = nullptr);

    // Opens the dialog over the navigator of `page`: it slides in from below; a tap outside,
    // Escape and its close mark close it.
    static void show(QWidget* page);

    void openWhatsapp();
    void openMail();
    void openPhone();

private:
    QWidget* row(const QString& name, QWidget* icon, const QString& value, void (SupportCenterDialog::*press)());
    void open(const QUrl& url, const QStringList& schemes, const QString& failure);

    SupportContacts m_contacts;
    QPointer<QWidget> m_page;
};
