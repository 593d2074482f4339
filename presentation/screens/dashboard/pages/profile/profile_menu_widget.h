#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QSvgRenderer;

// A menu row of the profile and settings pages: the icon in white on a primary-coloured circle,
// the title, and, when asked for, a forward arrow on a faint grey circle. A press anywhere on the
// row runs its action.
class ProfileMenuWidget final : public QWidget {
    Q_OBJECT
public:
    // `icon` is a code point of the Material icon font.
    ProfileMenuWidget(const QString& title, char16_t icon, std::function<void()> onPress, bool showArrow = true,
        QWidget* parent = nullptr);
    // For an icon the font has no glyph of: `svgIcon` is an installed SVG picture, drawn as it is
    // (white) in the icon's box.
    ProfileMenuWidget(const QString& title, const QString& svgIcon, std::function<void()> onPress,
        bool showArrow = true, QWidget* parent = nullptr);

    QString title() const { return m_title; }
    // The divider between groups of rows: a one-pixel line in the middle of 16 pixels of height.
    static QWidget* divider(QWidget* parent = nullptr);
    bool showsArrow() const { return m_showArrow; }
    // The icon's code point, 0 when it is a picture; the picture's asset name otherwise.
    char16_t iconGlyph() const { return m_icon; }
    const QString& iconPicture() const { return m_svgIcon; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void applyMetrics();

    QString m_title;
    char16_t m_icon = 0;
    QString m_svgIcon;
    QSvgRenderer* m_svg = nullptr;
    std::function<void()> m_onPress;
    bool m_showArrow;
    bool m_pressed = false;
    QLabel* m_label = nullptr;
};
