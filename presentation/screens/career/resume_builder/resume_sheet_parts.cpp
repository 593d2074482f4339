/*
 * Holds the shared pieces of the resume sheet: helpers that turn record values into display text,
 * and builders and painted widgets that show such text and the photo. The text helpers settle
 * which key wins and how dates and "other" values read, so the widget builders take finished
 * strings and know nothing of the record. The builders return widgets without a parent unless one
 * is given, so the caller's layout has to take them over.
 */
#include "presentation/screens/career/resume_builder/resume_sheet_parts.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "presentation/screens/career/resume_builder/form_style.h"

using namespace Qt::StringLiterals;

namespace resume_sheet {

QString firstOf(const ResumeRecord& record, std::initializer_list<QString> keys)
{
    // The order of the keys is their priority. The first one that is neither missing nor null wins
    // even if its text is empty; a later key does not fill in for it.
    for (const QString& key : keys) {
        const QJsonValue value = record.value(key);
        if (!value.isUndefined() && !value.isNull())
            return record.text(key);
    }
    return QString();
}

ResumeEntryList activitiesOf(const ResumeRecord& record)
{
    // The same choice of list as activities() makes for the PDF; change both together, or sheet
    // and document will show different activities.
    if (record.isList(u"extraCurricular"_s))
        return record.entries(u"extraCurricular"_s);
    return record.entries(u"activities"_s);
}

QString resolveOther(const ResumeEntry& entry, const QString& value, const QString& customKey)
{
    QString trimmed = value.trimmed();
    QString custom = entry.text(customKey).trimmed();
    // "Other" in any case gives way to the student's own text: " OTHER " with "Chess" gives
    // "Chess". Without such text the trimmed value itself is shown.
    if (trimmed.compare(u"other"_s, Qt::CaseInsensitive) == 0 && !custom.isEmpty())
        return custom;
    return trimmed;
}

QString dateText(const QString& start, const QString& end, bool ongoing)
{
    // With a start, `ongoing` outranks an end date: "2021" and "2023" give "2021 — 2023", but
    // "2021 — Present" while ongoing. Without a start, the end stands alone, and with neither the
    // text is empty.
    if (!start.isEmpty())
        return start + u" — "_s + (ongoing || end.isEmpty() ? u"Present"_s : end);
    return ongoing ? u"Present"_s : end;
}

QLabel* label(const QString& text, const platform::TextStyle& style, const QString& name, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    // Typed text is shown as it is; with automatic detection, something like "<b>" in a field
    // could be taken for markup.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    // Not selectable: a selectable label takes the clicks of the row it sits in (the options'
    // rows), and the sheet only shows what the student typed into the steps.
    style.applyTo(l);
    return l;
}

CvCircle::CvCircle(const QString& path, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(u"previewPhoto"_s);
    if (!path.isEmpty() && QFileInfo(path).isFile()) {
        QImageReader reader(path);
        // Applies the orientation stored in the image, so that a phone photo is not shown lying on
        // its side.
        reader.setAutoTransform(true);
        // A file that cannot be decoded leaves the image null, the same state as no file, and
        // paintEvent() then draws the "CV" placeholder.
        m_image = reader.read();
    }
}

void CvCircle::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box = QRectF(rect());
    QPainterPath circle;
    circle.addEllipse(box);
    // Set before the two cases part, so that both the placeholder and the photo come out round.
    p.setClipPath(circle);
    if (m_image.isNull()) {
        p.fillRect(rect(), QColor(0xE8, 0xEE, 0xF8));
        QFont font(u"Inter"_s);
        font.setPixelSize(qMax(10, height() / 3));
        font.setWeight(QFont::Bold);
        p.setFont(font);
        p.setPen(kBlue);
        p.drawText(box, Qt::AlignCenter, u"CV"_s);
        return;
    }
    // Scales until the whole circle is covered and centres the rest: a 400 by 200 photo in a 100
    // by 100 box becomes 200 by 100, drawn from x = -50, and the clip cuts off both sides.
    const QSize cover = m_image.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
    p.drawImage(QRect(QPoint((width() - cover.width()) / 2, (height() - cover.height()) / 2), cover), m_image);
}

void PhotoRing::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kBlue, 3));
    // The pen is 3 wide and centred on the outline, so half of it, 1.5, is taken off each side;
    // otherwise the ring would be cut at the widget's edges.
    p.drawEllipse(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5));
}

QWidget* sectionTitle(const QString& title)
{
    auto* box = new QWidget;
    box->setObjectName(u"section"_s);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 18, 0, 4);
    column->setSpacing(6);
    QLabel* text = label(title, FormStyle::text(14, 700, kDarkBlue), u"sectionTitle"_s);
    QFont font = text->font();
    // Set on a copy of the label's font, which has to be handed back with setFont() to take
    // effect.
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    text->setFont(font);
    auto* bar = new QWidget;
    bar->setFixedSize(36, 3);
    bar->setStyleSheet(u"background: %1; border-radius: 1px;"_s.arg(kDarkBlue.name()));
    column->addWidget(text);
    column->addWidget(bar);
    return box;
}

QWidget* timelineRow(const QString& date, const QString& title, const QString& subtitle)
{
    auto* row = new QWidget;
    row->setObjectName(u"timelineRow"_s);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 6, 0, 6);
    layout->setSpacing(12);
    QLabel* when = label(date, FormStyle::text(13, 500, kGreyText), u"rowDate"_s);
    // One width for all rows, so that the titles line up below each other however long the dates
    // are.
    when->setFixedWidth(kDateColumn);
    when->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(when, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(3);
    column->addWidget(label(title, FormStyle::text(14, 700), u"rowTitle"_s));
    // A blank subtitle gets no label, as an empty one would still take up height and spacing.
    if (!subtitle.trimmed().isEmpty())
        column->addWidget(label(subtitle, FormStyle::text(13, 400, kGreyText), u"rowSubtitle"_s));
    layout->addLayout(column, 1);
    return row;
}

QWidget* contactChip(const QString& caption, const QString& value)
{
    auto* chip = new QLabel;
    chip->setObjectName(u"contactChip"_s);
    chip->setTextFormat(Qt::RichText);
    // The label's text is markup, so assistive tools are given the plain words instead.
    chip->setAccessibleName(caption + u' ' + value);
    // Both texts are escaped because the label reads rich text: a "<" in a value would otherwise
    // start a tag. The three arguments go in with one arg() call, so a "%1" typed in a value is
    // not replaced in turn.
    chip->setText(u"<span style=\"color:%1; font-weight:700\">%2</span> %3"_s.arg(
        kDarkBlue.name(), caption.toHtmlEscaped(), value.toHtmlEscaped()));
    FormStyle::text(12.5).applyTo(chip);
    chip->setStyleSheet(u"QLabel#contactChip { background: %1; border: 1px solid %2; border-radius: 6px;"
                        " padding: 4px 9px; }"_s.arg(kChipFill.name(), kChipBorder.name()));
    return chip;
}

}
