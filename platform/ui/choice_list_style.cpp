#include "platform/ui/choice_list_style.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QPainterPath>
#include <QRegion>
#include <QStyledItemDelegate>

using namespace Qt::StringLiterals;

namespace platform {

namespace {

// Cuts the open list's window to a rounded shape whenever it is shown or resized. A window mask
// needs no compositor, which a translucent window would to show its corners.
class RoundedPopup final : public QObject {
public:
    RoundedPopup(QWidget* popup, int radius)
        : QObject(popup)
        , m_radius(radius)
    {
        // The sheet's background fills the margins around the list, which would show the window
        // system's black otherwise.
        popup->setAutoFillBackground(true);
        popup->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show) {
            auto* popup = static_cast<QWidget*>(watched);
            QPainterPath shape;
            shape.addRoundedRect(QRectF(popup->rect()), m_radius, m_radius);
            popup->setMask(QRegion(shape.toFillPolygon().toPolygon()));
        }
        return false;
    }

private:
    int m_radius;
};

}

ChoiceListColours ChoiceListColours::light()
{
    return {
        .text = QColor(0x04, 0x0E, 0x22),
        .mutedText = QColor(0x9E, 0x9E, 0x9E),
        .listBackground = Qt::white,
        .selection = QColor(0xE0, 0xE0, 0xE0),
        .selectionText = QColor(0x04, 0x0E, 0x22),
    };
}

void styleChoiceList(QComboBox* box, const ChoiceListColours& colours, int radius, const QString& boxRule)
{
    // Qt's menu-like delegate draws the current entry indented for a check mark; the plain one
    // draws every entry the same and follows the sheet's item rules.
    box->setItemDelegate(new QStyledItemDelegate(box));
    // An entry rule without a background of its own is drawn by the plain style, which leaves
    // out its padding: the entries then stand apart from the one under the pointer.
    box->setStyleSheet(u"QComboBox { border: none; background: transparent; padding: 2px 0; color: %1;"
                       " selection-background-color: transparent; selection-color: %1; }"
                       "QComboBox:disabled { color: %2; }"
                       "QComboBoxPrivateContainer { background: %3; border: none; }"
                       "QComboBox QAbstractItemView { background: %3; color: %1; border: none; outline: none;"
                       " padding: %6px 0; selection-background-color: %4; selection-color: %5; }"
                       "QComboBox QAbstractItemView::item { padding: 6px 8px; min-height: 20px; color: %1;"
                       " background: %3; }"
                       "QComboBox QAbstractItemView::item:selected, QComboBox QAbstractItemView::item:hover"
                       " { background: %4; color: %5; }"_s
                           .arg(colours.text.name(), colours.mutedText.name(), colours.listBackground.name(),
                               colours.selection.name(), colours.selectionText.name())
                           .arg(radius / 2)
        + boxRule);
    if (radius > 0 && box->view() && box->view()->window() != box->window())
        new RoundedPopup(box->view()->window(), radius);
}

}
