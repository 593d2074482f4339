#pragma once

#include <QString>
#include <QWidget>

class CustomBackPop;
class QLabel;

// The page a screen shows until it is built: it says so, and offers the way back that every page
// has (the back keys, and the back button wherever there is a route to go back to).
class PlaceholderPage : public QWidget {
    Q_OBJECT
public:
    explicit PlaceholderPage(const QString& objectName, QWidget* parent = nullptr);

    static inline const QString notAvailableText = QStringLiteral("This part of the app is not available yet.");

    QLabel* message() const { return m_message; }
    CustomBackPop* backButton() const { return m_back; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void applyTextSize();

    QLabel* m_message = nullptr;
    CustomBackPop* m_back = nullptr;
};
