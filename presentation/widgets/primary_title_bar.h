#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// The title bar of the full-window pages over the primary colour: a white back arrow at the left
// that closes the current route, and the title centred in white bold type.
class PrimaryTitleBar final : public QWidget {
    Q_OBJECT
public:
    PrimaryTitleBar(const QString& title, double titleSize, QWidget* parent = nullptr);

    QString title() const;
    QPushButton* backButton() const { return m_back; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPushButton* m_back = nullptr;
    QLabel* m_title = nullptr;
};
