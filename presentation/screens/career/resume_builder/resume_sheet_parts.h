#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

#include <initializer_list>

#include "core/models/resume_record.h"
#include "platform/ui/text_style.h"

class QLabel;

// The pieces the resume's sheet is made of (the preview step lays them out): its colours, the
// texts it reads from the record, and its rows, titles, chips and photo.
namespace resume_sheet {

inline constexpr int kDateColumn = 140;
inline const QColor kDarkBlue(0x1A, 0x2B, 0x5C);
inline const QColor kBlue(0x20, 0x41, 0x84);
inline const QColor kGreyText(0x6B, 0x72, 0x80);
inline const QColor kChipFill(0xF3, 0xF4, 0xF6);
inline const QColor kChipBorder(0xD9, 0xDC, 0xE1);

// The text of the first key that holds a value (absent and null do not; an empty text does).
QString firstOf(const ResumeRecord& record, std::initializer_list<QString> keys);
ResumeEntryList activitiesOf(const ResumeRecord& record);
// `value` trimmed, with a choice of "other" (any letter case) replaced by the entry's own text
// under `customKey` where the student typed one.
QString resolveOther(const ResumeEntry& entry, const QString& value, const QString& customKey);
QString dateText(const QString& start, const QString& end, bool ongoing);
// A plain, wrapped, unselectable text in `style`.
QLabel* label(const QString& text, const platform::TextStyle& style, const QString& name, QWidget* parent = nullptr);

// The photo's circle: the picture cut to a circle, or "CV" in blue where there is none.
class CvCircle final : public QWidget {
public:
    explicit CvCircle(const QString& path = {}, QWidget* parent = nullptr);
    bool hasPicture() const { return !m_image.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
};

// The blue ring around the photo, which sits inside it.
class PhotoRing final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent* event) override;
};

QWidget* sectionTitle(const QString& title);
QWidget* timelineRow(const QString& date, const QString& title, const QString& subtitle);
QWidget* contactChip(const QString& caption, const QString& value);

}
