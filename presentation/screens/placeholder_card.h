#pragma once

#include <QString>
#include <QWidget>

class QLabel;

// The content of a home card whose part of the app is still to come: it says so, centred, in the
// card's own space.
class PlaceholderCard : public QWidget {
    Q_OBJECT
public:
    static inline const QString notAvailableText = QStringLiteral("This part of the app is not available yet.");

    QLabel* message() const { return m_message; }

protected:
    PlaceholderCard(const QString& objectName, QWidget* parent);

private:
    void applyTextSize();

    QLabel* m_message = nullptr;
};
