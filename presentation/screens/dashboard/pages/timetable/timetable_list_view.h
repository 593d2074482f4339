#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QStackedWidget;
class TimetableEntryCard;
class TimetableMainProvider;

namespace platform {
class FittedLabel;
class TileGrid;
}

// The classes of the chosen day as a grid of two columns, or "No class found".
class TimetableListView final : public QWidget {
    Q_OBJECT
public:
    static inline const QString noClassText = QStringLiteral("No class found");

    explicit TimetableListView(TimetableMainProvider& provider, QWidget* parent = nullptr);

    QList<TimetableEntryCard*> cards() const;
    bool showsEmptyText() const;

private:
    void refresh();

    TimetableMainProvider& m_provider;
    QStackedWidget* m_stack = nullptr;
    platform::TileGrid* m_grid = nullptr;
    platform::FittedLabel* m_empty = nullptr;
};
