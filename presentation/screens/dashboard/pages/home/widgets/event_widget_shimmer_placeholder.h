#pragma once

#include <QWidget>

// A loading event of the home events strip: a grey shimmering box one third of the window wide
// less 8 and 100 units high, over a bar as wide and 10 high.
class EventWidgetShimmerPlaceholder final : public QWidget {
    Q_OBJECT
public:
    explicit EventWidgetShimmerPlaceholder(QWidget* parent = nullptr);

private:
    void applyMetrics();

    QWidget* m_box = nullptr;
    QWidget* m_bar = nullptr;
};
