#pragma once

#include <QAbstractButton>
#include <QChildEvent>
#include <QColor>
#include <QPainter>
#include <QPalette>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/ui/material_colors.h"
#include "platform/widgets/material_icons.h"
#include "presentation/screens/dashboard/pages/video_gallery/video_player_widget.h"
#include "presentation/widgets/icon_button.h"

// The frames around the gallery's player: the box with its full-screen button, the side panel of
// the wide layout, and the full-screen page with its back and exit buttons.
namespace video_player {

using namespace Qt::StringLiterals;

inline constexpr int kButtonInset = 16;

// A white icon of `size` in a square 16 wider, bare (a faint white disc under the pointer) or on
// `look`'s own background.
inline IconButton* iconButton(char16_t icon, int size, const QString& tip, const QString& name, QWidget* parent,
    IconButton::Look look = { .hover = QColor(255, 255, 255, 56) })
{
    look.glyph = icon;
    look.iconSize = size;
    look.diameter = size + 16;
    look.icon = Qt::white;
    auto* button = new IconButton(look, tip, parent);
    button->setObjectName(name);
    button->setToolTip(tip);
    button->setFixedSize(look.diameter, look.diameter);
    return button;
}

// The player with the full-screen button over its lower right corner. A player that shows a
// full-screen button of its own at the end of its control bar keeps the one: the box's button is
// not laid over that bar then, so no control covers another.
class PlayerBox final : public QWidget {
public:
    PlayerBox(VideoPlayerWidget* player, QAbstractButton* button, QWidget* parent = nullptr)
        : QWidget(parent)
        , m_player(player)
        , m_button(button)
    {
        setObjectName(u"playerBox"_s);
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, Qt::black);
        setPalette(pal);
        player->setParent(this);
        button->setParent(this);
        QObject::connect(player, &VideoPlayerWidget::componentChanged, this, [this] { setButtonShown(m_wanted); });
    }
    // Shown outside full screen, where the player has no full-screen button of its own.
    void setButtonShown(bool shown)
    {
        m_wanted = shown;
        m_button->setVisible(shown && !m_player->hasOwnFullScreenControl());
        place();
    }

protected:
    void resizeEvent(QResizeEvent*) override { place(); }

private:
    void place()
    {
        m_player->setGeometry(rect());
        m_button->move(width() - m_button->width() - kButtonInset, height() - m_button->height() - kButtonInset);
        m_button->raise();
    }
    VideoPlayerWidget* m_player;
    QAbstractButton* m_button;
    bool m_wanted = true;
};

// The side panel of the wide layout: grey 50 with a grey 300 line at its left.
class SidePanel final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), platform::MaterialColors::grey.shade(50));
        p.fillRect(QRect(0, 0, 1, height()), platform::MaterialColors::grey.shade(300));
    }
};

// Full screen: the player on black, the back arrow at the top left and the exit button at the top
// right, both over the player.
class FullScreenPage final : public QWidget {
public:
    FullScreenPage()
    {
        setObjectName(u"playerFullScreen"_s);
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, Qt::black);
        setPalette(pal);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        back = iconButton(platform::MaterialIcons::arrowBack, 32, u"Back"_s, u"fullScreenBackButton"_s, this);
        exit = iconButton(
            platform::MaterialIcons::fullscreenExit, 32, u"Exit full screen"_s, u"exitFullScreenButton"_s, this);
    }
    void place()
    {
        back->move(kButtonInset, kButtonInset);
        exit->move(width() - exit->width() - kButtonInset, kButtonInset);
        back->raise();
        exit->raise();
    }
    IconButton* back = nullptr;
    IconButton* exit = nullptr;

protected:
    void resizeEvent(QResizeEvent*) override { place(); }
    void childEvent(QChildEvent* event) override
    {
        QWidget::childEvent(event);
        if (event->added() && back && exit)
            place(); // the player came in: the buttons stay over it
    }
};

}
