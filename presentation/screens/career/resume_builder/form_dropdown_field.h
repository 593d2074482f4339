#pragma once

#include <QComboBox>
#include <QString>
#include <QStringList>
#include <QWidget>

class InputFrame;

// The box of a step's drop-down: the chosen item on one line (cut with an ellipsis when too long),
// or the hint in grey while nothing is chosen, and the drop-down arrow.
class StepComboBox final : public QComboBox {
    Q_OBJECT
public:
    explicit StepComboBox(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A drop-down of the wizard's steps in FormStyle's look: the label in the box's top border, the
// box taking the full width. Choosing an item tells `chosen`; setItems() never does.
class FormDropdownField final : public QWidget {
    Q_OBJECT
public:
    FormDropdownField(const QString& label, const QString& hint, QWidget* parent = nullptr);

    StepComboBox* comboBox() const { return m_box; }
    InputFrame* frame() const { return m_frame; }
    QStringList items() const { return m_items; }
    // The items and the chosen one; an empty `choice`, or one not among them, chooses none.
    void setItems(const QStringList& items, const QString& choice);
    // The chosen item; empty when none is.
    QString currentText() const;

Q_SIGNALS:
    void chosen(const QString& item);

private:
    InputFrame* m_frame = nullptr;
    StepComboBox* m_box = nullptr;
    QStringList m_items;
};
