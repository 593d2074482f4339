#pragma once

#include <QString>
#include <QWidget>

#include "presentation/screens/placeholder_page.h"

class QLabel;

// The content of a home card whose part of the app is still to come: it says so (as the pages not
// built yet do), centred, in the card's own space.
class PlaceholderCard : public QWidget {
    Q_OBJECT
public:
    QLabel* message() const { return m_message; }

protected:
    PlaceholderCard(const QString& objectName, QWidget* parent);

private:
    void applyTextSize();

    QLabel* m_message = nullptr;
};
