/*
 * Turns a resume record into A4 pages, then into PDF bytes, a file or pages for a printer. The
 * record is first composed into blocks of measured lines, each line carrying a closure that draws
 * it; paginate() then gives every line a page and a top, and drawPage() runs the closures. PDF and
 * printer output both go through layOut(), which measures against a PDF writer at 72 dots per
 * inch, so both break lines and pages at the same places. The remaining functions hand the result
 * to the file system or the print service and derive file names from the record.
 */
#include "presentation/screens/career/resume_builder/resume_pdf_builder.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QLoggingCategory>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QTextLayout>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "platform/storage/private_temp_dir.h"

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcResumePdf, "velmora.resume.pdf")

namespace {

// A4 portrait in points; with the writer at 72 dots per inch one painter unit is one point.
constexpr double kPageWidth = 595.28;
constexpr double kPageHeight = 841.89;
constexpr double kMargin = 36;
// 595.28 less two margins of 36 leaves 523.28 points. Wrapping, flowing and the right alignment of
// dates all use this width.
constexpr double kContentWidth = kPageWidth - 2 * kMargin;

const QColor kAccent(0x00, 0x4D, 0x40);
const QColor kChipFill(0xF4, 0xF5, 0xF7);
const QColor kDarkGrey(0x21, 0x21, 0x21);
const QColor kGrey(0x61, 0x61, 0x61);

QFont pdfFont(double points, bool bold = false, double letterSpacing = 0)
{
    QFont font(u"Roboto"_s);
    font.setPointSizeF(points);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    // Outlines as designed: hinting would fit them to a pixel grid the paper does not have.
    font.setHintingPreference(QFont::PreferNoHinting);
    if (letterSpacing > 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return font;
}

// One piece of the page that is never split over two pages: a line of text, a row, the rule, a
// row of chips. `gapBefore` is dropped at the top of a page.
struct Line {
    // Space above the line, kept apart from the height so that paginate() can leave it out.
    double gapBefore = 0;
    double height = 0;
    // Draws with its top edge at `top`, in page coordinates. It runs after the composer and the
    // measuring writer are gone, so it must capture what it needs by value.
    std::function<void(QPainter&, double top)> paint;
};

// Lines kept on one page when they fit on one (an entry, a section title with its first entry).
struct Block {
    QList<Line> lines;
    // Not a line of its own: paginate() adds it to the gap of the next block's first line, so it
    // vanishes too when that block opens a page.
    double gapAfter = 0;
};

// Measures and wraps text as it will be drawn on the writer.
class Composer {
public:
    explicit Composer(QPaintDevice* device)
        : m_device(device)
    { }

    // Measured for the writer, not the screen; screen metrics would give widths that do not match
    // the drawn text.
    QFontMetricsF metrics(const QFont& font) const { return QFontMetricsF(font, m_device); }

    // `text` broken into the lines that fit in `width`, between words where it can.
    QStringList wrap(const QFont& font, const QString& text, double width) const
    {
        QStringList lines;
        // Empty text gives no lines at all, so paragraph() adds nothing for an empty field and
        // callers need no check of their own.
        if (text.isEmpty())
            return lines;
        QTextLayout layout(text, font, m_device);
        QTextOption option;
        // Breaks inside a word when the word alone is wider than the line, as a long link can be;
        // otherwise it would run past the margin.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width has to be set before the line's start and length are read, as it decides
            // how much text the line takes.
            line.setLineWidth(width);
            lines << text.mid(line.textStart(), line.textLength());
        }
        layout.endLayout();
        return lines;
    }

    // A line of text at `x`.
    Line textLine(const QFont& font, const QColor& color, const QString& text, double x = 0, double gapBefore = 0) const
    {
        const QFontMetricsF fm = metrics(font);
        // drawText() with a point places the baseline there, so the ascent is added to turn the
        // line's top into its baseline.
        const double ascent = fm.ascent();
        return Line { gapBefore, fm.height(), [font, color, text, x, ascent](QPainter& p, double top) {
                         p.setFont(font);
                         p.setPen(color);
                         p.drawText(QPointF(kMargin + x, top + ascent), text);
                     } };
    }

    // `text` wrapped into the content width, one line each; the first after `gapBefore`.
    QList<Line> paragraph(const QFont& font, const QColor& color, const QString& text, double gapBefore = 0) const
    {
        QList<Line> out;
        for (const QString& line : wrap(font, text, kContentWidth))
            out << textLine(font, color, line, 0, out.isEmpty() ? gapBefore : 0);
        return out;
    }

    // A title at the left and, when there is one, a date at the right; the title wraps in the
    // room the date leaves.
    QList<Line> titleRow(const QFont& titleFont, const QString& title, const QFont& dateFont, const QString& date) const
    {
        const QFontMetricsF dateMetrics = metrics(dateFont);
        const double dateWidth = date.isEmpty() ? 0 : dateMetrics.horizontalAdvance(date);
        // The title keeps 12 points clear of the date but never gets less than half the width. A
        // date 100 wide leaves 523.28 - 100 - 12 = 411.28; one 300 wide would leave 211.28, so
        // half, 261.64, is used.
        const double room
            = date.isEmpty() ? kContentWidth : std::max(kContentWidth / 2, kContentWidth - dateWidth - 12);
        QStringList lines = wrap(titleFont, title, room);
        // An empty title still gives one line: the date needs a line to sit on, and addSection()
        // relies on each block having a first line.
        if (lines.isEmpty())
            lines << QString();
        QList<Line> out;
        for (const QString& line : lines)
            out << textLine(titleFont, Qt::black, line);
        if (!date.isEmpty()) {
            Line& first = out.first();
            first.height = std::max(first.height, dateMetrics.height());
            // Wraps the title's own closure in one that draws the title and then the date, so both
            // stay one line and cannot land on different pages. The date has its own ascent, since
            // its font can differ in size.
            first.paint = [first = first.paint, dateFont, date, dateWidth, ascent = dateMetrics.ascent()](
                              QPainter& p, double top) {
                first(p, top);
                p.setFont(dateFont);
                p.setPen(kGrey);
                p.drawText(QPointF(kMargin + kContentWidth - dateWidth, top + ascent), date);
            };
        }
        return out;
    }

    // Items flowing left to right in rows, each item a box of wrapped text (a chip with `fill`
    // and its inner margins, or plain text), `across` apart in a row and `down` between rows.
    struct Flow {
        QFont font;
        QColor color;
        double across = 0;
        // Becomes the gap before every row but the first, so a page that starts with a later row
        // drops it.
        double down = 0;
        QMarginsF padding;
        // Without a value the items are plain text and no box is drawn behind them.
        std::optional<QColor> fill;
        double radius = 0;
    };
    QList<Line> flow(const Flow& style, const QStringList& items) const
    {
        struct Box {
            QStringList lines;
            QSizeF size;
        };
        const QFontMetricsF fm = metrics(style.font);
        // The text width left inside the padding: with 10 on each side, 503.28 of the 523.28
        // points.
        const double inner = kContentWidth - style.padding.left() - style.padding.right();
        QList<QList<Box>> rows;
        double x = 0;
        for (const QString& item : items) {
            Box box { wrap(style.font, item, inner), {} };
            double widest = 0;
            for (const QString& line : std::as_const(box.lines))
                widest = std::max(widest, fm.horizontalAdvance(line));
            // A wrapped line can keep its trailing space and so measure wider than the room it was
            // wrapped to; the cap keeps the box within the content width.
            box.size = QSizeF(std::min(widest, inner) + style.padding.left() + style.padding.right(),
                fm.height() * box.lines.size() + style.padding.top() + style.padding.bottom());
            // `x` is the right edge of the row so far. At x = 480 with 6 between items, a box 50
            // wide would end at 536, past 523.28, and opens a new row. A row with nothing in it
            // takes its box whatever the width.
            if (rows.isEmpty() || (x > 0 && x + style.across + box.size.width() > kContentWidth)) {
                rows.append(QList<Box>());
                x = 0;
            } else if (x > 0) {
                x += style.across;
            }
            rows.last() << box;
            x += box.size.width();
        }
        QList<Line> out;
        for (const QList<Box>& row : std::as_const(rows)) {
            double height = 0;
            // The tallest box sets the row's height, so an item wrapped over several lines does
            // not run into the row below.
            for (const Box& box : row)
                height = std::max(height, box.size.height());
            // A whole row becomes one line and so stays on one page, while the flow may break
            // between rows.
            out << Line { out.isEmpty() ? 0 : style.down, height,
                [row, style, ascent = fm.ascent(), lineHeight = fm.height()](QPainter& p, double top) {
                    double left = kMargin;
                    for (const Box& box : row) {
                        const QRectF rect(QPointF(left, top), box.size);
                        if (style.fill) {
                            p.setPen(Qt::NoPen);
                            p.setBrush(*style.fill);
                            p.drawRoundedRect(rect, style.radius, style.radius);
                        }
                        p.setFont(style.font);
                        p.setPen(style.color);
                        double y = top + style.padding.top() + ascent;
                        for (const QString& line : box.lines) {
                            p.drawText(QPointF(left + style.padding.left(), y), line);
                            y += lineHeight;
                        }
                        // Repeats the steps used when the rows were filled; if the two differed,
                        // boxes could pass the right margin.
                        left += box.size.width() + style.across;
                    }
                } };
        }
        return out;
    }

private:
    QPaintDevice* m_device;
};

// The resume's values as the PDF reads them.
QString recordName(const ResumeRecord& r)
{
    // "fullName" is read when "name" is missing or null. A "name" that is present but empty stays
    // empty, and the callers then use the placeholder.
    const QJsonValue name = r.value(u"name"_s);
    return name.isUndefined() || name.isNull() ? r.text(u"fullName"_s) : r.text(u"name"_s);
}

QString recordLink(const ResumeRecord& r)
{
    // Same rule as for the name: an empty "linkedinUrl" does not fall back to "linkedIn", and the
    // contact line leaves it out.
    const QJsonValue link = r.value(u"linkedinUrl"_s);
    return link.isUndefined() || link.isNull() ? r.text(u"linkedIn"_s) : r.text(u"linkedinUrl"_s);
}

ResumeEntryList activities(const ResumeRecord& r)
{
    return r.entries(r.isList(u"extraCurricular"_s) ? u"extraCurricular"_s : u"activities"_s);
}

// The section title leads its first entry's block, so that a title never ends a page alone.
void addSection(QList<Block>& blocks, const Composer& c, const QString& title, QList<Block> entries, double gapAfter)
{
    // A section without entries leaves no title behind.
    if (entries.isEmpty())
        return;
    Line heading = c.textLine(pdfFont(11, true, 1.2), Qt::black, title);
    // The gap between title and entry goes on the entry's first line before the title is put ahead
    // of it; after the prepend, first() would be the title itself. Every block passed in must hold
    // at least one line.
    entries.first().lines.first().gapBefore += 8;
    entries.first().lines.prepend(heading);
    // Added to the last entry's own gap: education entries end with 10, so the section ends with
    // 10 + 10 = 20 before the next title.
    entries.last().gapAfter += gapAfter;
    blocks += entries;
}

// Builds the blocks in reading order: header, education, experience, skills, activities. The order
// here is the order on the page, and nothing is placed yet.
QList<Block> compose(const ResumeRecord& r, const Composer& c)
{
    QList<Block> blocks;

    Block header;
    const QString name = recordName(r);
    header.lines
        += c.paragraph(pdfFont(24, true), Qt::black, name.isEmpty() ? ResumePdfBuilder::placeholderName : name);
    QStringList contact;
    for (const QString& item : { r.text(u"email"_s), r.text(u"contactNumber"_s), recordLink(r) })
        if (!item.isEmpty())
            contact << item;
    QList<Line> contactRows = c.flow({ pdfFont(10), kDarkGrey, 14, 4, {}, {}, 0 }, contact);
    // The 6 points under the name go to whichever comes next. With contact rows they take it and
    // the rule follows 10 below them; without any, the rule gets 6 + 10 = 16.
    double gap = 6;
    if (!contactRows.isEmpty()) {
        contactRows.first().gapBefore = gap;
        header.lines += contactRows;
        gap = 0;
    }
    // The rule is a line like any other, 1.5 high, so it takes part in the page breaks.
    header.lines << Line { gap + 10, 1.5,
        [](QPainter& p, double top) { p.fillRect(QRectF(kMargin, top, kContentWidth, 1.5), Qt::black); } };
    header.gapAfter = 14;
    blocks << header;

    QList<Block> education;
    for (const ResumeEntryPtr& e : r.entries(u"education"_s)) {
        const QString start = e->firstText({ u"startDate"_s, u"educationStartDate"_s });
        const QString end = e->firstText({ u"endDate"_s, u"educationEndDate"_s });
        const QString dates = start.isEmpty() && end.isEmpty() ? QString() : start + u" - "_s + end;
        Block block;
        block.lines = c.titleRow(pdfFont(11, true), e->text(u"program"_s), pdfFont(9), dates);
        block.lines += c.paragraph(pdfFont(10), kAccent, e->text(u"school"_s), 2);
        block.gapAfter = 10;
        education << block;
    }
    addSection(blocks, c, u"EDUCATION"_s, education, 10);

    QList<Block> experience;
    for (const ResumeEntryPtr& e : r.entries(u"experience"_s)) {
        const QString start = e->firstText({ u"startDate"_s, u"jobStartDate"_s });
        const QString end = e->firstText({ u"endDate"_s, u"jobEndDate"_s });
        // A start alone is shown without a dash, and an end without a start shows no date: "2021"
        // and "2023" give "2021 - 2023", "2021" alone gives "2021".
        const QString dates = start.isEmpty() ? QString() : end.isEmpty() ? start : start + u" - "_s + end;
        Block block;
        block.lines
            = c.titleRow(pdfFont(11, true), e->firstText({ u"designation"_s, u"jobTitle"_s }), pdfFont(9), dates);
        block.lines += c.paragraph(pdfFont(10, true), kAccent, e->text(u"company"_s), 2);
        const QString summary = e->firstText({ u"summary"_s, u"jobDescription"_s });
        // The check is needed because of the bullet: with it the text is never empty, and an empty
        // summary would print a lone bullet.
        if (!summary.isEmpty())
            block.lines += c.paragraph(pdfFont(10), Qt::black, u"• "_s + summary, 4);
        block.gapAfter = 10;
        experience << block;
    }
    addSection(blocks, c, u"EXPERIENCE"_s, experience, 10);

    QStringList chips;
    for (const ResumeEntryPtr& e : r.entries(u"skills"_s)) {
        const QString custom = e->text(u"custom"_s);
        // "custom" replaces the skill's name when it is a non-empty string. A value of another
        // kind, such as a boolean, leaves "skillName" in use.
        QString label = !custom.isEmpty() && e->value(u"custom"_s).isString() ? custom : e->text(u"skillName"_s);
        if (label.trimmed().isEmpty())
            continue; // a skill added and left blank: an empty chip says nothing
        const QString level = e->text(u"skillLevel"_s);
        // A level is put in brackets after the name, as in "Python (Advanced)".
        if (!level.isEmpty())
            label += u" ("_s + level + u')';
        chips << label;
    }
    if (!chips.isEmpty()) {
        Block block;
        // All chips form one block, so they stay together with their title if they fit on a page;
        // otherwise the block breaks between rows.
        block.lines = c.flow({ pdfFont(9), Qt::black, 6, 6, QMarginsF(10, 5, 10, 5), kChipFill, 12 }, chips);
        addSection(blocks, c, u"SKILLS"_s, { block }, 14);
    }

    QList<Block> activityBlocks;
    for (const ResumeEntryPtr& e : activities(r)) {
        QString title = e->text(u"activity"_s);
        const QString organisation = e->firstText({ u"organizationClub"_s, u"organization_club"_s });
        const QString description = e->text(u"description"_s);
        if (title.trimmed().isEmpty() && organisation.trimmed().isEmpty() && description.trimmed().isEmpty())
            continue; // an activity added and left blank
        if (!organisation.isEmpty())
            title += u" - "_s + organisation;
        Block block;
        block.lines = c.paragraph(pdfFont(10, true), Qt::black, title);
        // An activity with just a description has no title line, as paragraph() returns nothing
        // for empty text. The blank line stands in for it, so the description keeps its place one
        // line down.
        if (block.lines.isEmpty())
            block.lines << c.textLine(pdfFont(10, true), Qt::black, QString());
        block.lines += c.paragraph(pdfFont(10), Qt::black, description, 2);
        block.gapAfter = 8;
        activityBlocks << block;
    }
    addSection(blocks, c, u"ACTIVITIES & LEADERSHIP"_s, activityBlocks, 0);
    return blocks;
}

// One page's lines, each with the top it is drawn at.
using Page = QList<std::pair<double, Line>>;

// Places the blocks from the top margin down, starting a new page where the next block does not
// fit (or, for a block taller than a page, the next line).
QList<Page> paginate(const QList<Block>& blocks)
{
    // Text may reach down to 841.89 - 36 = 805.89. There is one page from the start, so even an
    // empty list of blocks gives a page to draw.
    constexpr double bottom = kPageHeight - kMargin;
    QList<Page> pages { Page() };
    double y = kMargin;
    bool pageEmpty = true;
    // The gap owed by the block before. It is replaced after each block, not summed up.
    double pending = 0;
    const auto newPage = [&] {
        pages.append(Page());
        y = kMargin;
        pageEmpty = true;
    };
    for (const Block& block : blocks) {
        double height = pending;
        for (const Line& line : block.lines)
            height += line.gapBefore + line.height;
        // Moves the whole block when it does not fit in the rest of the page: at y = 700, a block
        // of 120 would end at 820, past 805.89, and starts on the next page at 36.
        if (!pageEmpty && y + height > bottom)
            newPage();
        for (qsizetype i = 0; i < block.lines.size(); ++i) {
            const Line& line = block.lines.at(i);
            double gap = line.gapBefore + (i == 0 ? pending : 0);
            // Takes effect for a block taller than a page, which the check above cannot make fit.
            // A line is placed on an empty page whatever its height, so the loop always moves on
            // and leaves no empty page behind.
            if (!pageEmpty && y + gap + line.height > bottom)
                newPage();
            // Checked after the possible page change, so that the first line of a page sits
            // exactly at the top margin.
            if (pageEmpty)
                gap = 0;
            y += gap;
            pages.last().append({ y, line });
            y += line.height;
            pageEmpty = false;
        }
        pending = block.gapAfter;
    }
    return pages;
}

void drawPage(QPainter& painter, const Page& page)
{
    // Set for each page, since the print callback can be asked for a single page with a painter
    // that has not drawn any other.
    painter.setRenderHint(QPainter::Antialiasing);
    for (const auto& [top, line] : page)
        line.paint(painter, top);
}

void setUpA4(QPdfWriter& writer)
{
    // Measuring and writing must share this setup: at another resolution a painter unit would no
    // longer be a point. The page margins are zero because kMargin is already part of every
    // drawing position.
    writer.setResolution(72);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
}

// The record laid out on its pages, measured as the PDF writer draws (one unit a point), whatever
// it is then drawn on.
QList<Page> layOut(const ResumeRecord& record)
{
    // This writer serves for its font metrics and never paints, so the buffer stays empty. The
    // finished pages keep no reference to it and may outlive this function.
    QBuffer nowhere;
    QPdfWriter measure(&nowhere);
    setUpA4(measure);
    const Composer composer(&measure);
    return paginate(compose(record, composer));
}

}

QByteArray ResumePdfBuilder::generatePdfBytes(const ResumeRecord& record)
{
    const QList<Page> pages = layOut(record);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner scope ends the writer before the bytes are returned. The painter is declared
        // after it and so is destroyed first, on the early return too.
        QPdfWriter writer(&buffer);
        setUpA4(writer);
        const QString name = recordName(record);
        writer.setTitle((name.isEmpty() ? placeholderName : name) + u" - Resume"_s);
        writer.setCreator(u"Velmora Student Portal"_s);
        QPainter painter;
        if (!painter.begin(&writer)) {
            qCWarning(lcResumePdf) << "the PDF writer did not start";
            return {};
        }
        for (qsizetype i = 0; i < pages.size(); ++i) {
            // A started writer already has its first page; calling newPage() for page 0 as well
            // would put a blank sheet in front.
            if (i > 0)
                writer.newPage();
            drawPage(painter, pages.at(i));
        }
        painter.end();
    }
    return bytes;
}

platform::PrintPages ResumePdfBuilder::printPages(const ResumeRecord& record)
{
    // Held through a shared pointer, so the pages live as long as the callback does, after this
    // call has returned. Page numbers count from 0 and must stay below the count given.
    auto pages = std::make_shared<const QList<Page>>(layOut(record));
    return { QSizeF(kPageWidth, kPageHeight), int(pages->size()),
        [pages](QPainter& painter, int page) { drawPage(painter, pages->at(page)); } };
}

QString ResumePdfBuilder::buildPdfFile(const QByteArray& pdf, QString* error)
{
    const QString dir = platform::privateTempDir();
    QString path = QDir(dir).filePath(u"resume_"_s + QString::number(QDateTime::currentMSecsSinceEpoch()) + u".pdf"_s);
    QFile file(path);
    // A new file only: an existing one (of an export in the same millisecond) is never touched.
    const bool opened = !dir.isEmpty() && file.open(QIODevice::WriteOnly | QIODevice::NewOnly);
    // An empty folder name is ruled out before the file is opened, since the path would then be
    // relative to the working directory. A short write, as on a full disk, counts as a failure
    // like a failed open.
    if (!opened || file.write(pdf) != pdf.size()) {
        if (error)
            *error = u"Cannot write the PDF file: "_s + file.errorString();
        // Removes a half-written file, but only one this call created: when the open failed
        // because the name was taken, that file is someone else's.
        if (opened)
            file.remove();
        return {};
    }
    file.close();
    qCDebug(lcResumePdf).noquote() << "PDF written:" << QFileInfo(path).fileName();
    return path;
}

QCoro::Task<platform::PrintResult> ResumePdfBuilder::printPdf(
    const QWidget* context, const QByteArray& pdf, const ResumeRecord& record)
{
    // The pages are laid out again from `record`, not read from `pdf`, so both arguments must
    // describe the same resume.
    return platform::PrintService::printPdf(context, pdf, printPages(record), printJobName(record));
}

QCoro::Task<platform::PrintResult> ResumePdfBuilder::downloadOrSharePdf(
    const QWidget* context, const QByteArray& pdf, const ResumeRecord& record)
{
    return platform::PrintService::sharePdf(context, pdf, shareFileName(record));
}

QString ResumePdfBuilder::printJobName(const ResumeRecord& record)
{
    return safeFileName((record.contains(u"name"_s) ? record.text(u"name"_s) : u"Resume"_s) + u".pdf"_s);
}

QString ResumePdfBuilder::shareFileName(const ResumeRecord& record)
{
    // Spaces are replaced on a copy, before the suffix is added: "A B" gives "A_B_Resume.pdf".
    const QString name = record.contains(u"name"_s) ? record.text(u"name"_s) : u"Resume"_s;
    return safeFileName(QString(name).replace(u' ', u'_') + u"_Resume.pdf"_s);
}

QString ResumePdfBuilder::safeFileName(QString name)
{
    // Replaces one character with one, so the length stays the same: "a/b\c" becomes "a_b_c". The
    // parameter is a copy, and the caller's text is not changed.
    for (QChar& c : name)
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control)
            c = u'_';
    return name;
}
