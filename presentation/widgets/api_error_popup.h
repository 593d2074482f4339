#pragma once

#include <QString>
#include <QWidget>

class QFrame;
class QLabel;
class QPushButton;

// The API client's error popup: a title, the message and one "OK" over a dimmed barrier that a tap
// does not dismiss. Shown as an overlay route of the root navigator.
class ApiErrorPopup final : public QWidget {
    Q_OBJECT
public:
    ApiErrorPopup(const QString& title, const QString& message, QWidget* parent = nullptr);

    QString title() const;
    QString message() const;
    // While the "OK" is being handled, a second press does nothing.
    void setBusy(bool busy);

Q_SIGNALS:
    void okClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QFrame* m_card;
    QLabel* m_title;
    QLabel* m_message;
    QPushButton* m_ok;
};
