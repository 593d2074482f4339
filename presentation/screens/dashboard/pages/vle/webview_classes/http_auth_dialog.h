#pragma once

#include <QString>
#include <QWidget>

#include <memory>

class QLineEdit;

// The log-in dialog of a page's server: the host, "Username" and "Password", "Cancel" and "Ok".
// Ok closes its dialog route with true, Cancel with false.
class HttpAuthDialog final : public QWidget {
    Q_OBJECT
public:
    // What the two fields hold; kept up to date as the student types, so that it outlives the
    // dialog (and starts the tab's next one).
    struct Typed {
        QString userName;
        QString password;
    };

    HttpAuthDialog(const QString& host, std::shared_ptr<Typed> typed, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLineEdit* m_user;
    QLineEdit* m_pass;
};
