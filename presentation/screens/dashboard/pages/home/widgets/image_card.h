#pragma once

#include <QString>

#include "platform/widgets/painted_button.h"

class EventPicture;

namespace platform {
class ClampedText;
}

// An event of the home events strip: its picture with rounded corners, 100 units high, and its
// title on one line below. A press is the strip's to act on.
class ImageCard final : public platform::PaintedButton {
    Q_OBJECT
public:
    ImageCard(const QString& imageUrl, const QString& title, QWidget* parent = nullptr);

    EventPicture* picture() const { return m_picture; }
    QString title() const { return m_title; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyMetrics();

    QString m_title;
    EventPicture* m_picture = nullptr;
    platform::ClampedText* m_label = nullptr;
};
