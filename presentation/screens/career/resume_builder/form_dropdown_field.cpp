/*
 * Provides a self-painted combo box and the labelled field that frames it. The field keeps its own
 * copy of the item list: setItems() fills the box from it without a signal, and a pick by the user
 * is looked up in it and sent out as text through chosen(). Index -1 stands for no choice
 * throughout, and the box then paints the placeholder in the muted colour.
 */
#include "presentation/screens/career/resume_builder/form_dropdown_field.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QVBoxLayout>

#include "platform/ui/choice_list_style.h"
#include "platform/widgets/material_icons.h"
#include "presentation/screens/career/resume_builder/form_style.h"
#include "presentation/widgets/input_frame.h"

using namespace Qt::StringLiterals;

namespace {
constexpr int kArrowSize = 22;
}

StepComboBox::StepComboBox(QWidget* parent)
    : QComboBox(parent)
{
    setObjectName(u"comboBox"_s);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Long items must not widen the card: the box takes the width it is given.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(6);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The box paints itself; its open list is light like the form's cards, in both themes.
    platform::styleChoiceList(this,
        { FormStyle::textColor, FormStyle::mutedTextColor, Qt::white, platform::ChoiceListColours::light().selection,
            FormStyle::textColor },
        8);
    setFont(FormStyle::text(14).font());
    view()->setTextElideMode(Qt::ElideRight);
    view()->setFont(font());
}

QSize StepComboBox::sizeHint() const
{
    const QFontMetrics fm(font());
    return { fm.averageCharWidth() * 16 + kArrowSize, fm.height() + 4 };
}

// Narrower than sizeHint() on purpose, 3 * 22 = 66 pixels, so a tight layout can shrink the box;
// the text is then elided.
QSize StepComboBox::minimumSizeHint() const
{
    const QSize hint = sizeHint();
    return { kArrowSize * 3, hint.height() };
}

void StepComboBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect arrow(width() - kArrowSize, 0, kArrowSize, height());
    platform::MaterialIcons::paint(p, arrow, platform::MaterialIcons::arrowDropDown, kArrowSize,
        isEnabled() ? FormStyle::textColor : FormStyle::mutedTextColor);
    const bool chosen = currentIndex() >= 0;
    p.setFont(font());
    p.setPen(chosen && isEnabled() ? FormStyle::textColor : FormStyle::mutedTextColor);
    // At width 200 the text runs from 2 to 174 and the arrow starts at 178, which leaves a gap of
    // 4 between them.
    const QRect textRect = rect().adjusted(2, 0, -(kArrowSize + 4), 0);
    p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
        fontMetrics().elidedText(chosen ? currentText() : placeholderText(), Qt::ElideRight, textRect.width()));
}

FormDropdownField::FormDropdownField(const QString& label, const QString& hint, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(u"dropdown"_s);
    m_box = new StepComboBox;
    m_box->setPlaceholderText(hint);
    m_box->setAccessibleName(label);
    m_frame = new InputFrame(m_box, this);
    FormStyle::inputDecoration(m_frame, label);
    // The label stays in the top border: the box always shows a choice or the hint.
    m_frame->setEmpty(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame);
    setFocusProxy(m_box);
    // activated is sent only for a choice made by the user, also when the same item is picked
    // again, so listeners must accept a repeated value. The index is checked against m_items
    // because the text is taken from there.
    connect(m_box, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < m_items.size())
            Q_EMIT chosen(m_items.at(index));
    });
}

// The blocker silences the box's own signals while it is refilled. An unchanged list is not
// rebuilt; only the choice is set again. The index must be set after the refill, since clear()
// drops it. With items A and B, choice "B" gives index 1, while "C" gives -1 because indexOf()
// finds nothing. An empty choice gives -1 even if the list holds an empty item.
void FormDropdownField::setItems(const QStringList& items, const QString& choice)
{
    const QSignalBlocker quiet(m_box);
    if (items != m_items) {
        m_items = items;
        m_box->clear();
        m_box->addItems(items);
    }
    m_box->setCurrentIndex(choice.isEmpty() ? -1 : int(m_items.indexOf(choice)));
    m_box->update();
}

QString FormDropdownField::currentText() const
{
    return m_box->currentIndex() >= 0 ? m_box->currentText() : QString();
}
