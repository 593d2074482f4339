#pragma once

#include <QComboBox>
#include <QString>
#include <QWidget>

#include <functional>

#include "core/models/forms/form_option.h"

class FieldLabel;

// The box of a form dropdown: a white field with a grey outline showing the chosen name (or its
// placeholder text when nothing is chosen) and a drop-down arrow.
class FormComboBox final : public QComboBox {
    Q_OBJECT
public:
    explicit FormComboBox(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A dropdown of a form: its label (with the red star when required; none when the label is
// empty), a gap, and the box. The items are the options' names in their order, each identified by
// its name; the current one is the selected name, or none when that is empty or not among them.
// Choosing an item calls back with its name; setOptions() never does.
class FormDropdown final : public QWidget {
    Q_OBJECT
public:
    FormDropdown(bool required, const FormOptions& options, std::function<void(const QString&)> onChanged,
        const QString& label, const QString& selectedName, QWidget* parent = nullptr);

    FormComboBox* comboBox() const { return m_box; }
    FieldLabel* label() const { return m_label; }
    // The items and the current one anew; an open list stays open when they are what it shows.
    void setOptions(const FormOptions& options, const QString& selectedName);
    QString currentName() const;

private:
    void applyMetrics();

    FieldLabel* m_label = nullptr;
    FormComboBox* m_box = nullptr;
    FormOptions m_options;
    std::function<void(const QString&)> m_onChanged;
};

FormDropdown* buildDropdown(bool required, const FormOptions& options, std::function<void(const QString&)> onChanged,
    const QString& label, const QString& selectedName);
