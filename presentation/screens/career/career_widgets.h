#pragma once

#include <QColor>
#include <QLayout>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

#include "platform/widgets/painted_button.h"

class QLabel;

// The career area's colours and shared controls.
namespace CareerColors {
inline constexpr QColor teal = QColor(0x0D, 0x94, 0x88);
inline constexpr QColor darkTeal = QColor(0x0F, 0x5E, 0x59);
inline constexpr QColor lightTeal = QColor(0xD5, 0xF5, 0xF0);
inline constexpr QColor mint = QColor(0xD1, 0xFA, 0xE5);
inline constexpr QColor mintText = QColor(0x06, 0x4E, 0x3B);
inline constexpr QColor pageBackground = QColor(0xF3, 0xF4, 0xF6);
inline constexpr QColor border = QColor(0xE5, 0xE7, 0xEB);
inline constexpr QColor grey = QColor(0x6B, 0x72, 0x80);
inline constexpr QColor ink = QColor(0x11, 0x18, 0x27);
inline constexpr QColor chipGrey = QColor(0xF1, 0xF2, 0xF4);
inline constexpr QColor eventRed = QColor(0xE5, 0x39, 0x35);
inline constexpr QColor eventLight = QColor(0xFD, 0xE8, 0xE8);
inline constexpr QColor eventDark = QColor(0xB7, 0x1C, 0x1C);
inline constexpr QColor workshopAmber = QColor(0xFF, 0xB3, 0x00);
inline constexpr QColor workshopLight = QColor(0xFF, 0xF3, 0xD6);
inline constexpr QColor workshopDark = QColor(0x8A, 0x5A, 0x00);
inline constexpr QColor green = QColor(0x2E, 0x7D, 0x32);
inline constexpr QColor lightGreen = QColor(0xA5, 0xD6, 0xA7);
inline constexpr QColor disabledGrey = QColor(0xBD, 0xBD, 0xBD);
}

// Icons of the career area (Material icon font code points).
namespace CareerIcons {
inline constexpr char16_t dashboard = 0xe871;
inline constexpr char16_t bubbleChart = 0xe6dd;
inline constexpr char16_t description = 0xe873;
inline constexpr char16_t work = 0xe8f9;
inline constexpr char16_t arrowForward = 0xe5c8;
inline constexpr char16_t accessTime = 0xe192;
inline constexpr char16_t flag = 0xe153;
inline constexpr char16_t link = 0xe157;
inline constexpr char16_t payments = 0xe227;
inline constexpr char16_t calendar = 0xe916;
inline constexpr char16_t location = 0xe0c8;
inline constexpr char16_t bookmark = 0xe867;
inline constexpr char16_t share = 0xe80d;
inline constexpr char16_t eye = 0xe8f4;
inline constexpr char16_t palette = 0xe40a;
inline constexpr char16_t assignment = 0xe85d;
inline constexpr char16_t warningAmber = 0xe002;
}

// A label in the career area's type: `size` in text units (the app's text scale applies), weight
// 100..900, one line unless `wrap`.
QLabel* careerLabel(
    const QString& text, double size, int weight, const QColor& color, QWidget* parent, bool wrap = false);
// A label that shows its text on one line and cuts it with an ellipsis when it has less room.
QLabel* elidedLabel(const QString& text, double size, int weight, const QColor& color, QWidget* parent);
// A small rounded chip.
QLabel* chip(
    const QString& text, const QColor& background, const QColor& foreground, QWidget* parent, bool bold = false);
// A label showing one icon of the icon font.
QLabel* iconLabel(char16_t icon, int size, const QColor& color, QWidget* parent);
// A white card with a light border and rounded corners.
QWidget* whiteCard(QWidget* parent, int radius = 12);
// Empties a layout; its widgets go after the event being delivered (one of them may be its sender).
void clearLayout(QLayout* layout);

// One tab of the career page's top bar: icon and label side by side on a rounded rectangle,
// highlighted when selected. Its sizes follow a scale factor, so that the bar shrinks as a whole.
class NavTab final : public platform::PaintedButton {
    Q_OBJECT
public:
    NavTab(char16_t icon, int index, const QString& label, bool selected, QWidget* parent = nullptr);

    int index() const { return m_index; }
    bool isSelected() const { return m_selected; }
    void setScale(double scale);
    QSize sizeHint() const override;

    static constexpr double kRadius = 8;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont labelFont() const;

    char16_t m_icon;
    int m_index;
    bool m_selected;
    double m_scale = 1.0;
};

// The tab control of the top bar; a tap calls `onTap` with the tab's index.
NavTab* buildNavTab(char16_t icon, int index, const QString& label, std::function<void(int)> onTap, int selectedIndex);

// The career area's info card: icon tile and badge, the title on one line, the subtitle in grey
// and a forward arrow. It reacts to no tap.
QWidget* buildRecommendedCard(char16_t icon, const QString& subtitle, const QString& badgeText,
    const QColor& badgeBackground, const QColor& badgeTextColor, const QString& title);

// "Overall Progress" with the whole percentage, over a rounded 8-pixel bar filled to `progress`.
QWidget* buildCourseProgressBar(double progress);
// The percentage buildCourseProgressBar shows: the whole part of progress × 100, then "%".
QString progressPercentText(double progress);

// The cards of a section in rows: 1 column below 450 pixels, 2 below 680, 3 from there, each card
// as wide as its share, 16 pixels between cards both ways.
class CardGridLayout final : public QLayout {
public:
    explicit CardGridLayout(QWidget* parent = nullptr);
    ~CardGridLayout() override;

    static constexpr int kGap = 16;
    static int columnsFor(int width);

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;

private:
    int arrange(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> m_items;
};

class QVariantAnimation;

// A white card that reacts to a tap; it can be marked (a teal border 2 wide with a soft teal
// shadow instead of a light grey border 1 wide), the change of look animated over 150 ms.
class TappableCard final : public QWidget {
    Q_OBJECT
public:
    explicit TappableCard(QWidget* parent = nullptr, int radius = 12);

    static constexpr int kAnimationMs = 150;

    bool isMarked() const { return m_marked; }
    void setMarked(bool marked, bool animate = true);
    // The border's width as drawn now (1 unmarked, 2 marked, between while it changes).
    double borderWidth() const;
    QColor borderColor() const;

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    int m_radius;
    bool m_marked = false;
    bool m_pressed = false;
    bool m_hovered = false;
    bool m_keyboardFocus = false;
    double m_mark = 0; // 0 unmarked .. 1 marked
    QVariantAnimation* m_animation = nullptr;
};
