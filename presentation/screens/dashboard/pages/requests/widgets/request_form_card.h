#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <optional>

#include "platform/widgets/painted_button.h"

class QVariantAnimation;

// One request form on the grid: a white rounded card with a soft shadow in its accent colour, a
// faint circle over its top-right corner, the form's icon on a tinted square, its name (three
// lines at most) and a bar in the accent colour along the bottom. It enters by fading in while it
// rises 50 pixels into place. Painted whole, so that the entry needs no offscreen buffer.
class RequestFormCard final : public platform::PaintedButton {
    Q_OBJECT
public:
    static inline const QString unknownForm = QStringLiteral("Unknown Form");

    // The accent of the card at position `index` of the grid.
    static QColor accentColor(int index);
    // The icon of the form `formId` (a document for a form the app has no page for).
    static char16_t iconFor(const QString& formId);

    RequestFormCard(
        int index, const QString& formId, const std::optional<QString>& formName, QWidget* parent = nullptr);

    const QString& formId() const { return m_formId; }
    // The name as shown: "Unknown Form" without one.
    const QString& displayName() const { return m_name; }
    QColor accent() const { return m_accent; }
    char16_t icon() const { return m_icon; }
    // The entry's progress, 0 (not in yet) to 1 (in place).
    double entry() const { return m_entry; }
    bool isEntering() const { return m_animation != nullptr; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_formId;
    QString m_name;
    QColor m_accent;
    char16_t m_icon;
    double m_entry = 1.0;
    QVariantAnimation* m_animation = nullptr;
};

// The stand-in of a card while the forms load: white and rounded, with a small spinner.
class RequestFormPlaceholderCard final : public QWidget {
    Q_OBJECT
public:
    explicit RequestFormPlaceholderCard(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* m_spinner = nullptr;
};
