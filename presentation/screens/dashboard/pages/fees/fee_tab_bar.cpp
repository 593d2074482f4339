/*
 * Paints equal tabs by hand and keeps the chosen index. Mouse and arrow keys both go through
 * setCurrentIndex(), which alone changes the index, repaints and signals. Painting and hit testing
 * share tabRect(), so a click lands on the tab drawn there. The labels must stay in the order of
 * the content's pages, because only the index passes between them.
 */
#include "presentation/screens/dashboard/pages/fees/fee_tab_bar.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "app/constants/app_colors.h"
#include "app/providers/fee_provider.h"
#include "presentation/widgets/custom_text_widget.h"

using namespace Qt::StringLiterals;

FeeTabBar::FeeTabBar(QWidget* parent)
    : QWidget(parent)
    , m_labels { FeeProvider::paid, FeeProvider::unpaid }
{
    setObjectName(u"feeTabBar"_s);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(kHeight);
    setAccessibleName(u"Fee tabs"_s);
}

void FeeTabBar::setCurrentIndex(int index)
{
    // The arrow keys may ask for -1 or one past the end; that is ignored, so the choice stops at
    // the edges without wrapping.
    if (index < 0 || index >= m_labels.size() || index == m_current)
        return;
    m_current = index;
    update();
    Q_EMIT currentChanged(index);
}

QRect FeeTabBar::tabRect(int index) const
{
    const int w = width() / int(m_labels.size());
    // The last tab takes what the division leaves over: a width of 241 gives tabs of 120 and 121,
    // with no gap at the right.
    return QRect(index * w, 0, index == m_labels.size() - 1 ? width() - index * w : w, height());
}

QSize FeeTabBar::sizeHint() const
{
    return QSize(240, kHeight);
}

void FeeTabBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(CustomTextWidget::headingTextBold(Qt::white, 13).font());
    for (int i = 0; i < m_labels.size(); ++i) {
        const QRect r = tabRect(i);
        p.setPen(i == m_current ? QColor(Qt::white) : AppColors::withOpacity(Qt::white, 0.6));
        p.drawText(r, Qt::AlignCenter, m_labels.at(i));
        if (i == m_current)
            p.fillRect(QRect(r.left(), r.bottom() - 1, r.width(), 2), Qt::white);
        // The keyboard focus mark: with a height of 46 it sits on row 41, just above the chosen
        // tab's line on rows 44 and 45.
        if (i == m_current && hasFocus())
            p.fillRect(QRect(r.left() + 8, r.bottom() - 4, r.width() - 16, 1), AppColors::withOpacity(Qt::white, 0.6));
    }
}

void FeeTabBar::mousePressEvent(QMouseEvent* event)
{
    for (int i = 0; i < m_labels.size(); ++i)
        if (tabRect(i).contains(event->position().toPoint()))
            setCurrentIndex(i);
}

void FeeTabBar::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Left)
        setCurrentIndex(m_current - 1);
    else if (event->key() == Qt::Key_Right)
        setCurrentIndex(m_current + 1);
    else
        QWidget::keyPressEvent(event);
}
