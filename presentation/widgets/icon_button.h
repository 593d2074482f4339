#pragma once

#include <QColor>

#include "platform/widgets/material_icons.h"
#include "platform/widgets/painted_button.h"

// The app's close and icon buttons: one Material icon, centred on a disc or a rounded square that
// may be bare, with an optional drop shadow for a button that floats over the edge of its card.
// Under the pointer a bare button gets a faint disc of `hover` (or a dark one), a filled one its
// `hover` colour (or its own, darker).
class IconButton final : public platform::PaintedButton {
    Q_OBJECT
public:
    struct Look {
        char16_t glyph = platform::MaterialIcons::close;
        int diameter = 40; // the disc's, or the square's side
        int iconSize = 24;
        QColor background = Qt::transparent; // no disc
        QColor icon = Qt::black;
        bool elevated = false;
        int cornerRadius = -1; // a disc; else a square with corners rounded by this
        QColor hover = QColor(); // none: the rule above
    };

    // `label` is what the icon means ("Close").
    IconButton(const Look& look, const QString& label, QWidget* parent = nullptr);
    // The close button: a close icon, "Close".
    explicit IconButton(const Look& look, QWidget* parent = nullptr);

    const Look& look() const { return m_look; }
    void setLook(const Look& look);
    // Room the shadow needs around the disc.
    static constexpr int kShadow = 4;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF disc() const;

    Look m_look;
};
