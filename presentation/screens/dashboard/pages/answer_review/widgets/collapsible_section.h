#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace platform {
class ClampedText;
}

// A white card of the review's details: an icon and a heading, optionally a copy button, and a
// text that shows at most eight lines until "Read More" opens it whole ("Show Less" closes it).
class CollapsibleSection final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCollapsedLines = 8;

    // `onCopy` empty: no copy button. The text is bold where the heading speaks of the question.
    CollapsibleSection(const QString& heading, char16_t icon, const QString& text, std::function<void()> onCopy = {},
        QWidget* parent = nullptr);

    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);

    QString heading() const { return m_heading; }
    platform::ClampedText* body() const { return m_body; }
    QPushButton* toggleButton() const { return m_toggle; }
    // nullptr without one.
    QPushButton* copyButton() const { return m_copy; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyStyles();
    void updateToggle();

    QString m_heading;
    bool m_bold;
    bool m_expanded = false;
    QLabel* m_icon = nullptr;
    QLabel* m_headingLabel = nullptr;
    QPushButton* m_copy = nullptr;
    platform::ClampedText* m_body = nullptr;
    QPushButton* m_toggle = nullptr;
};
