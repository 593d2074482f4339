#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "app/constants/app_colors.h"
#include "platform/ui/text_style.h"

class QHBoxLayout;
class QLabel;

// How an input box is outlined in each of its states.
struct InputFrameDecoration {
    double radius = 10;
    double focusedRadius = 10;
    QColor enabledBorder = Qt::gray;
    double enabledWidth = 1;
    QColor focusedBorder = Qt::gray;
    double focusedWidth = 2;
    QColor errorBorder = Qt::red;
    double errorWidth = 2;
    QColor fill = AppColors::white;
    platform::TextStyle labelStyle;
    platform::TextStyle hintStyle;
    platform::TextStyle errorStyle;
    int horizontalPadding = 12;
    int verticalPadding = 12;

    // The shared form outline: 1 pixel when enabled, 2 when focused, 2 in the error colour in
    // error; white fill; the label in `textColor`, the hint in grey, errors in the error colour
    // (size 10).
    static InputFrameDecoration outlined(
        const QColor& border, double radius, double focusedRadius, const QColor& textColor);
};

// The outlined box around an editor: prefix icon, the editor, an optional suffix, a label that
// sits in the box while it is empty and unfocused and floats into the top border otherwise, the
// hint while the editor is empty, and an error text under the box.
class InputFrame final : public QWidget {
    Q_OBJECT
public:
    explicit InputFrame(QWidget* editor, QWidget* parent = nullptr);

    QWidget* editor() const { return m_editor; }
    // The font and the colour of the text in a text editor (line or multi-line), which shows the
    // box's fill through; the one way the fields colour what is typed.
    void setEditorTextStyle(const platform::TextStyle& style);
    void setDecoration(const InputFrameDecoration& decoration);
    const InputFrameDecoration& decoration() const { return m_decoration; }

    void setLabel(const QString& label);
    QString label() const { return m_label; }
    void setHint(const QString& hint);
    QString hint() const { return m_hint; }
    // A Material icon before the editor; 0 for none.
    void setPrefixIcon(char16_t icon, const QColor& color, double size);
    void setSuffix(QWidget* suffix);
    // Empty clears the error.
    void setErrorText(const QString& error);
    QString errorText() const { return m_error; }
    bool hasError() const { return !m_error.isEmpty(); }
    bool isFocused() const { return m_focused; }
    bool isLabelFloating() const;
    // Whether the editor holds no text (told by the field that owns the editor).
    void setEmpty(bool empty);

    // The outlined box, without the error text under it.
    QRect boxRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void updateMargins();
    double floatingLabelHeight() const;
    platform::TextStyle floatingLabelStyle() const;

    QPointer<QWidget> m_editor;
    InputFrameDecoration m_decoration;
    QHBoxLayout* m_row = nullptr;
    QLabel* m_prefix = nullptr;
    QPointer<QWidget> m_suffix;
    QLabel* m_errorLabel = nullptr;
    QString m_label;
    QString m_hint;
    QString m_error;
    bool m_focused = false;
    bool m_empty = true;
};
