#pragma once

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <QCoroTask>

class QAbstractButton;
class UpdateformWidget;

// The student-details update form over the whole window: white, with the form below a thin top
// band and a reload button in that band. It has no close control and the back key does nothing:
// it closes itself (with true) once the form's page says the request was made.
class UpdateFormDialog final : public QWidget {
    Q_OBJECT
public:
    static inline const QString routeName = QStringLiteral("updateFormDialog");
    static inline const QString barrierLabel = QStringLiteral("Update Form");
    static constexpr int kTransitionMs = 300;

    explicit UpdateFormDialog(const QUrl& address, QWidget* parent = nullptr);

    // Shows the dialog on the navigator of `context`; true when the form closed it.
    static QCoro::Task<bool> show(const QWidget* context, QUrl address);

    UpdateformWidget* form() const { return m_form; }
    QAbstractButton* refreshButton() const { return m_refresh; }

    // As large as the window: the overlay gives it all of its room.
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void close(bool result);

    UpdateformWidget* m_form = nullptr;
    QAbstractButton* m_refresh = nullptr;
};
