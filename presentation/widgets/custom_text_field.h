#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include "presentation/widgets/line_input_field.h"

class QTimer;
class EmailSuggestionOverlay;

// The e-mail input box. With the e-mail keyboard kind it offers the student e-mail domain once an
// "@" is typed: a list right under the field that never takes the focus from it; a press on a
// suggestion, or Down / Up and Enter, completes the address.
class CustomTextField final : public LineInputField {
    Q_OBJECT
public:
    enum class KeyboardType { Text, Email };
    struct Options : LineInputOptions {
        KeyboardType keyboardType = KeyboardType::Text;
    };

    explicit CustomTextField(const Options& options, QWidget* parent = nullptr);
    ~CustomTextField() override;

    // The domains offered: the student e-mail domain, in lower case.
    QStringList suggestions() const { return m_suggestions; }
    QStringList filteredSuggestions() const { return m_filtered; }
    // The suggestion list while it is shown, else nullptr.
    EmailSuggestionOverlay* suggestionOverlay() const { return m_overlay; }
    // Completes the address with `suggestion`, as a press on it does.
    void pickSuggestion(const QString& suggestion);

    // How long the list stays after the field lost the focus: a press on a suggestion must
    // arrive first.
    static constexpr int kBlurDelayMs = 150;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isEmailField() const { return m_keyboardType == KeyboardType::Email; }
    void onTextChanged();
    void onFocusChanged(bool hasFocus);
    void showOverlay();
    void removeOverlay();

    KeyboardType m_keyboardType;
    QStringList m_suggestions;
    QStringList m_filtered;
    QPointer<EmailSuggestionOverlay> m_overlay;
    QTimer* m_blurTimer = nullptr;
};

// The list of domain suggestions under an e-mail field. It takes no focus: presses pick at once.
class EmailSuggestionOverlay final : public QWidget {
    Q_OBJECT
public:
    EmailSuggestionOverlay(const QStringList& suggestions, QWidget* parent);

    QStringList suggestions() const { return m_suggestions; }
    int highlighted() const { return m_highlighted; }
    void moveHighlight(int step);
    QRect itemRect(int index) const;
    QSize sizeHint() const override;

Q_SIGNALS:
    void picked(const QString& suggestion);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    int itemHeight() const;

    QStringList m_suggestions;
    int m_highlighted = 0;
};
