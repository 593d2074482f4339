#pragma once

#include <QWidget>

#include "core/models/event.h"
#include "platform/widgets/painted_button.h"

class EventPicture;
class QVBoxLayout;

namespace platform {
class ClampedText;
}

// One event of the events grid: a white panel with its picture in the upper half and, below, the
// title, the description, when (only where it has a time) and where. A press opens its details.
class EventTile final : public platform::PaintedButton {
    Q_OBJECT
public:
    static inline const QString noTitleText = QStringLiteral("No Title");
    static inline const QString noDescriptionText = QStringLiteral("No Description");
    static inline const QString noDateText = QStringLiteral("No Date");

    explicit EventTile(const Event& event, QWidget* parent = nullptr);

    const Event& event() const { return m_event; }
    EventPicture* picture() const { return m_picture; }
    // The texts shown, from the top: title, description, then time and date, then place, as they
    // are present.
    QStringList shownTexts() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildImageSection();
    void buildTextSection();
    QWidget* iconRow(char16_t icon, const QString& text, bool bold, double size);

    Event m_event;
    EventPicture* m_picture = nullptr;
    QWidget* m_text = nullptr;
    QVBoxLayout* m_textLayout = nullptr;
};

// A loading tile of the events grid: a grey block in the upper part and shimmering text lines below.
class EventTileShimmer final : public QWidget {
    Q_OBJECT
public:
    explicit EventTileShimmer(QWidget* parent = nullptr);
};
