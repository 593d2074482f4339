#pragma once

#include <QMargins>
#include <QWidget>

// A white card with rounded corners and a soft shadow (black at 10 %, moved down by `offset`,
// blurred over `blur` pixels), painted inside the card's own margins so that no graphics effect
// has to redraw what the card holds. Its layout keeps shadowMargins() clear.
class ElevatedCard final : public QWidget {
    Q_OBJECT
public:
    ElevatedCard(double radius, int blur, int offset, QWidget* parent = nullptr);

    // Room kept around the white box for the shadow.
    QMargins shadowMargins() const { return shadowMargins(m_blur, m_offset); }
    static QMargins shadowMargins(int blur, int offset) { return { blur, blur, blur, blur + offset }; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_radius;
    int m_blur;
    int m_offset;
};
