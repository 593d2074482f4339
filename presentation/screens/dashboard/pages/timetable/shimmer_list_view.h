#pragma once

#include <QWidget>

// Five shimmering rows while the week loads.
class ShimmerListView final : public QWidget {
    Q_OBJECT
public:
    explicit ShimmerListView(QWidget* parent = nullptr);
};
