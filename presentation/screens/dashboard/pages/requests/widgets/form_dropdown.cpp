/*
 * Provides a self-painted combo box and a labelled form field around it. The field fills the box
 * from its options and selects by name, and a choice by the user travels from the box's activated
 * signal to the callback as the item's text. Fonts and spacing are set again by applyMetrics() on
 * each change of the screen metrics, and the box derives its size from that font.
 */
#include "presentation/screens/dashboard/pages/requests/widgets/form_dropdown.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionComboBox>
#include <QVBoxLayout>

#include "app/constants/app_colors.h"
#include "platform/ui/choice_list_style.h"
#include "platform/ui/material_colors.h"
#include "platform/ui/screen_util.h"
#include "platform/widgets/material_icons.h"
#include "presentation/screens/dashboard/pages/requests/widgets/field_label.h"
#include "presentation/widgets/custom_text_widget.h"

using namespace Qt::StringLiterals;

namespace {
constexpr double kRadius = 8;

platform::TextStyle itemStyle()
{
    return CustomTextWidget::bodyTextNormal(AppColors::blackPearl, 10);
}

int padding()
{
    // Scales with the screen but never drops below 8 pixels. sizeHint() and paintEvent() share it,
    // so the reserved and the painted margins agree.
    return qMax(8, qRound(platform::ScreenUtil::w(10)));
}
}

FormComboBox::FormComboBox(QWidget* parent)
    : QComboBox(parent)
{
    setObjectName(u"formComboBox"_s);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Keeps the width from following the longest item; long names are elided when painted.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(8);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The box paints itself white; its open list is as light, in both themes.
    platform::styleChoiceList(this, platform::ChoiceListColours::light(), int(kRadius));
}

QSize FormComboBox::sizeHint() const
{
    const QFontMetrics fm(font());
    // Room for about twenty average characters, independent of the items, so new options don't
    // change the layout.
    return { fm.averageCharWidth() * 20 + 2 * padding(), fm.height() + qMax(16, qRound(platform::ScreenUtil::h(22))) };
}

QSize FormComboBox::minimumSizeHint() const
{
    const QSize hint = sizeHint();
    return { qMin(hint.width(), 100), hint.height() };
}

void FormComboBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool focused = hasFocus();
    const QPen outline(focused ? AppColors::primaryColor : platform::MaterialColors::grey.color(), focused ? 2 : 1);
    // Half the pen width is kept free on each side, so that the outline isn't cut off at the
    // widget's edge, also when focus makes it 2 pixels wide.
    const double inset = outline.widthF() / 2;
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), kRadius, kRadius);
    p.fillPath(box, Qt::white);
    p.setPen(outline);
    p.drawPath(box);

    const int side = padding();
    // The arrow grows with the font but is at least 18 pixels wide.
    const int arrow = qMax(18, fontMetrics().height());
    const QRect arrowRect(width() - side - arrow, 0, arrow, height());
    platform::MaterialIcons::paint(p, arrowRect, platform::MaterialIcons::arrowDropDown, arrow,
        isEnabled() ? AppColors::blackPearl : AppColors::grayColor);

    // Index -1 means that nothing is chosen; the placeholder is then drawn in grey.
    const bool chosen = currentIndex() >= 0;
    const QString text = chosen ? currentText() : placeholderText();
    p.setFont(font());
    p.setPen(chosen ? AppColors::blackPearl : AppColors::grayColor);
    // Leaves 4 pixels between text and arrow. In a box 200 wide with padding 10 and arrow 18, the
    // arrow starts at 172 and the text area runs from 10 to 168.
    const QRect textRect = rect().adjusted(side, 0, -(side + arrow + 4), 0);
    p.drawText(
        textRect, Qt::AlignVCenter | Qt::AlignLeft, fontMetrics().elidedText(text, Qt::ElideRight, textRect.width()));
}

FormDropdown::FormDropdown(bool required, const FormOptions& options, std::function<void(const QString&)> onChanged,
    const QString& label, const QString& selectedName, QWidget* parent)
    : QWidget(parent)
    , m_onChanged(std::move(onChanged))
{
    setObjectName(u"formDropdown"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(qRound(platform::ScreenUtil::h(8)));
    // With an empty label `m_label` stays null, so callers of label() must be ready for that.
    if (!label.isEmpty()) {
        m_label = new FieldLabel(label, required, this);
        layout->addWidget(m_label);
    }
    m_box = new FormComboBox(this);
    m_box->setAccessibleName(label);
    layout->addWidget(m_box);
    // QComboBox emits activated only when the user picks an item, even the current one again, and
    // not when code sets the index.
    connect(m_box, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && m_onChanged)
            m_onChanged(m_box->itemText(index));
    });
    connect(platform::ScreenMetrics::instance(), &platform::ScreenMetrics::changed, this, &FormDropdown::applyMetrics);
    // Needs `m_box`, so it can run only after the box has been created; the same holds for
    // setOptions() below.
    applyMetrics();
    setOptions(options, selectedName);
}

void FormDropdown::applyMetrics()
{
    const platform::TextStyle style = itemStyle();
    m_box->setFont(style.font());
    // The open list is a widget of its own, so it is given the font as well.
    m_box->view()->setFont(style.font());
    if (auto* column = qobject_cast<QVBoxLayout*>(layout()))
        column->setSpacing(qRound(platform::ScreenUtil::h(8)));
    m_box->updateGeometry();
}

void FormDropdown::setOptions(const FormOptions& options, const QString& selectedName)
{
    // Silences the box until the method returns, so that clearing and refilling it doesn't report
    // index changes. The item model is a separate object and still tells the list about its new
    // rows.
    const QSignalBlocker quiet(m_box);
    // Unchanged options leave the items alone, and only the selection is set again. Rebuilding
    // them would disturb a list that is open.
    if (options != m_options) {
        m_options = options;
        m_box->clear();
        // Adding to an empty QComboBox can make the first item current by itself, so the index has
        // to be set after the loop, also when nothing is selected. findText() gives -1 for an
        // unknown name, which clears the selection.
        for (const FormOption& option : m_options)
            m_box->addItem(option.name);
    }
    // The first item of that name: two options may share one.
    m_box->setCurrentIndex(
        selectedName.isEmpty() ? -1 : m_box->findText(selectedName, Qt::MatchExactly | Qt::MatchCaseSensitive));
    m_box->update();
}

QString FormDropdown::currentName() const
{
    // An empty result stands for no selection; the placeholder isn't returned.
    return m_box->currentIndex() >= 0 ? m_box->currentText() : QString();
}

FormDropdown* buildDropdown(bool required, const FormOptions& options, std::function<void(const QString&)> onChanged,
    const QString& label, const QString& selectedName)
{
    // The widget has no parent yet, so the caller has to put it into a layout or delete it.
    return new FormDropdown(required, options, std::move(onChanged), label, selectedName);
}
