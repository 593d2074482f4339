#pragma once

#include <QAbstractButton>
#include <QMargins>

// The number of open tabs in a box with a black border, as both toolbars of the browser show it;
// a button (keyboard and mouse) that the toolbar gives its action.
class BrowserTabCount final : public QAbstractButton {
    Q_OBJECT
public:
    // `textSize` in the app's text units; `margins` keep the box off the toolbar's edges.
    BrowserTabCount(double textSize, QMargins margins, QWidget* parent = nullptr);

    int count() const { return m_count; }
    void setCount(int count);
    void setMargins(QMargins margins);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QFont countFont() const;

    double m_textSize;
    QMargins m_margins;
    int m_count = 0;
};
