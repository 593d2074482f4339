#pragma once

#include <QString>
#include <QWidget>

class InputFrame;
class QLabel;
class QLineEdit;

// A read-only date box of the wizard's steps: the label, the stored date text and a calendar icon.
// A click anywhere on it, or Enter or Space while it has the focus, tells `tapped`; disabled it is
// greyed and ignores both.
class DateInputField final : public QWidget {
    Q_OBJECT
public:
    explicit DateInputField(const QString& label, QWidget* parent = nullptr);

    QLineEdit* editor() const { return m_editor; }
    InputFrame* frame() const { return m_frame; }
    QString text() const;
    void setText(const QString& text);

Q_SIGNALS:
    void tapped();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyLook();

    InputFrame* m_frame = nullptr;
    QLineEdit* m_editor = nullptr;
    QLabel* m_icon = nullptr;
};
