// The resume PDF against a plain one: building the demo student's resume, against writing as many
// pages of plain text with QPdfWriter, each many times over. Prints the two times and their ratio.
//   build/bench/resume_pdf_bench [repetitions, default 40]
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cstdio>

#include "app/constants/app_assets.h"
#include "app/constants/app_fonts.h"
#include "presentation/screens/career/resume_builder/resume_pdf_builder.h"

namespace {

// Pages of 60 lines of 10 pt text in the same font, written as the resume's are.
QByteArray plainPages(int pages)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // At 72 units to the inch one painter unit is one point, so the coordinates below read as
    // points: the last baseline, 48 + 59 * 12.5 = 785.5, still fits on an A4 page of about 842.
    writer.setResolution(72);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    QPainter painter(&writer);
    QFont font(QStringLiteral("Roboto"));
    font.setPointSizeF(10);
    painter.setFont(font);
    for (int page = 0; page < pages; ++page) {
        // The writer starts with its first page open, so a new one is begun only between pages;
        // otherwise the count would be one too high.
        if (page > 0)
            writer.newPage();
        for (int line = 0; line < 60; ++line)
            painter.drawText(QPointF(36, 48 + line * 12.5),
                QStringLiteral("Line %1 of a page of plain text, as long as a line of a resume.").arg(line));
    }
    // Ending the painter completes the document in the buffer, which must happen before the bytes
    // are returned.
    painter.end();
    return bytes;
}

}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int runs = argc > 1 ? QByteArray(argv[1]).toInt() : 40;
    // The root must be set first, because the font loading on the next line reads it.
    AppAssets::setRoot(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../data/assets")));
    AppFonts::load(AppAssets::root());
    QFile data(QStringLiteral(VELMORA_DEMO_RESUME));
    if (!data.open(QIODevice::ReadOnly))
        return 1;
    const std::optional<ResumeRecord> record
        = ResumeRecord::fromMessage(QJsonDocument::fromJson(data.readAll()).object());
    if (!record)
        return 1;

    // This build is not timed: it supplies the page count and keeps first-use costs out of the
    // measured loop.
    const QByteArray first = ResumePdfBuilder::generatePdfBytes(*record);
    // The newline in the pattern keeps "/Type /Pages" from being counted as a page. With no match
    // the plain text still gets one page.
    const int pageCount = std::max<int>(1, int(first.count("/Type /Page\n")));
    QElapsedTimer clock;
    clock.start();
    // Adding up the sizes uses every result, and gives the average bytes printed at the end over
    // both loops, hence 2 * runs there.
    qsizetype sink = 0;
    for (int i = 0; i < runs; ++i)
        sink += ResumePdfBuilder::generatePdfBytes(*record).size();
    const double resumeMs = double(clock.nsecsElapsed()) / 1e6 / runs;
    clock.restart();
    for (int i = 0; i < runs; ++i)
        sink += plainPages(pageCount).size();
    const double plainMs = double(clock.nsecsElapsed()) / 1e6 / runs;
    std::printf("%-44s %7.2f ms\n", "demo resume PDF (one build)", resumeMs);
    std::printf("%-44s %7.2f ms\n", "plain text, same pages", plainMs);
    std::printf("%-44s %7.2f x  (%d page(s), %d runs, %lld bytes)\n", "ratio", resumeMs / plainMs, pageCount, runs,
        static_cast<long long>(sink / (2 * runs)));
    return 0;
}
