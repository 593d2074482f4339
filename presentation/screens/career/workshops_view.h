#pragma once

#include <QList>
#include <QWidget>

#include "core/models/workshop_content.h"

class QVBoxLayout;
class TappableCard;

// The Workshops tab: the workshops the student takes part in, each with its remaining attempts
// and its kinds of test. A workshop opens the sheet of its tests, and a test opens its questions
// over the career page. The list is fetched each time the tab is shown.
class WorkshopsView final : public QWidget {
    Q_OBJECT
public:
    explicit WorkshopsView(QWidget* parent = nullptr);

    QList<TappableCard*> cards() const { return m_cards; }

    // The bottom sheet of `workshop`'s tests, over the navigator of `context`.
    static void showTestTypesBottomSheet(const QWidget* context, const WorkshopItem& workshop);

private:
    void buildDynamicWorkshopsList();
    QWidget* buildWorkshopCard(const WorkshopItem& workshop);

    QVBoxLayout* m_list = nullptr;
    QList<TappableCard*> m_cards;
};

// The sheet of one workshop's tests: per kind of test its attendance and its tests with their
// submission status. A test opens its questions page.
class TestTypesSheet final : public QWidget {
    Q_OBJECT
public:
    explicit TestTypesSheet(const WorkshopItem& workshop, QWidget* parent = nullptr);

    // The sheet at the full height of what it holds; the dialog route keeps it to 9/16 of the
    // window, and the list scrolls inside.
    QSize sizeHint() const override;
    QWidget* testList() const { return m_scroll; }

    // Closes the sheet, asks for the test's questions and opens the questions page.
    void openTest(const QString& title, const QString& type);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    WorkshopItem m_workshop;
    QWidget* m_header = nullptr;
    QWidget* m_scroll = nullptr;
    QWidget* m_content = nullptr;
};
