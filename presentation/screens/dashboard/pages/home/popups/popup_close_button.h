#pragma once

#include <QColor>

#include "platform/widgets/painted_button.h"

// The round close button of the popup dialogs: a close icon on an optional disc, with an optional
// drop shadow for a button that floats over the edge of its card.
class PopupCloseButton final : public platform::PaintedButton {
    Q_OBJECT
public:
    struct Look {
        int diameter = 40;
        int iconSize = 24;
        QColor background = Qt::transparent; // no disc
        QColor icon = Qt::black;
        bool elevated = false;
    };

    explicit PopupCloseButton(const Look& look, QWidget* parent = nullptr);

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
