#pragma once

#include <QColor>

#include <functional>
#include <limits>
#include <optional>

#include "app/constants/app_colors.h"
#include "platform/widgets/painted_button.h"

// The main button: a raised rounded box of the given width and height with an optional icon and
// the label on one line. A disabled button is grey and ignores presses.
class CustomMainButton final : public platform::PaintedButton {
    Q_OBJECT
public:
    // Full width of the surrounding column.
    static constexpr double kFullWidth = std::numeric_limits<double>::infinity();

    struct Options {
        std::function<void()> onPressed;
        QString label;
        QColor backgroundColor;
        std::optional<double> fontSize; // text units; 8 when absent
        QColor foregroundColor = AppColors::white;
        std::optional<double> width; // width units; 200 when absent, kFullWidth to fill
        double height = 50; // height units
        char16_t icon = 0; // a Material icon, 0 for none
        double radius = 10; // pixels
        bool isDisabled = false;
        bool bold = false; // the label in the bold body style
    };

    explicit CustomMainButton(const Options& options, QWidget* parent = nullptr);

    const Options& options() const { return m_options; }
    bool isDisabled() const { return m_options.isDisabled; }
    void setDisabled(bool disabled);
    QColor currentBackground() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void applyMetrics();

    Options m_options;
};
