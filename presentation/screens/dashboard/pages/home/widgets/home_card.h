#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

#include "platform/widgets/painted_button.h"

class QLabel;
class QVBoxLayout;

// The "View all" chip of a home card's header.
class HomeCardChip final : public platform::PaintedButton {
    Q_OBJECT
public:
    HomeCardChip(const QColor& color, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
};

// One card of the home grid: a white rounded panel with a soft shadow, a header tinted in the
// card's colour (a tile with the white icon, the title, and a "View all" chip where the card has a
// page of its own), and the content filling the rest.
class HomeCard final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kShadow = 6; // pixels of shadow around the panel
    static inline const QString viewAllText = QStringLiteral("View all");

    // `viewAllRoute`: the route the chip opens; none for a card without the chip.
    HomeCard(const QString& title, const QColor& color, char16_t icon, QWidget* content,
        std::optional<QString> viewAllRoute = std::nullopt, QWidget* parent = nullptr);

    QString title() const { return m_title; }
    QWidget* content() const { return m_content; }
    HomeCardChip* viewAllChip() const { return m_chip; }
    // Of the header and the content, in pixels.
    void setInnerMargin(int margin);
    int innerMargin() const { return m_margin; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void applySizes();
    QRectF panelRect() const;

    QString m_title;
    QColor m_color;
    char16_t m_icon;
    int m_margin = 12;
    QWidget* m_header = nullptr;
    QWidget* m_tile = nullptr;
    QLabel* m_titleLabel = nullptr;
    HomeCardChip* m_chip = nullptr;
    QVBoxLayout* m_contentLayout = nullptr;
    QPointer<QWidget> m_content;
};
