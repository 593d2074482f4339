#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>

class CustomMainButton;
class QLabel;

// A course of the grid: the course shape under a layer of the card's colour, the text in the
// middle and "View Attendance" at the bottom. Only the button acts; the rest of the card does not.
class CourseCard final : public QWidget {
    Q_OBJECT
public:
    static inline const QString buttonText = QStringLiteral("View Attendance");

    CourseCard(const QString& text, const QColor& color, std::function<void()> onPressed, QWidget* parent = nullptr);

    QString text() const;
    QColor color() const { return m_color; }
    CustomMainButton* button() const { return m_button; }

    bool hasHeightForWidth() const override { return false; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QColor m_color;
    QWidget* m_surface = nullptr;
    QString m_fullText;
    QLabel* m_text = nullptr;
    CustomMainButton* m_button = nullptr;
};
