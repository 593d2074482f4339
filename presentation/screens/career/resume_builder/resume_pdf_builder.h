#pragma once

#include <QByteArray>
#include <QString>

#include <QCoroTask>

#include "core/models/resume_record.h"
#include "platform/modules/print_service.h"

class QWidget;

// The resume as an A4 PDF for employers: name, contact line, education, experience, skills and
// activities in one column, laid out in points with the bundled Roboto font (embedded, so the pages
// look the same on every machine). A resume longer than a page goes on over further pages with the
// same margins; an entry is never split unless it is taller than a page, and then only between
// its lines.
class ResumePdfBuilder {
public:
    ResumePdfBuilder() = delete;

    // Printed where the record's name is empty.
    static inline const QString placeholderName = QStringLiteral("Your Name");

    // The document's bytes; empty when it could not be made.
    static QByteArray generatePdfBytes(const ResumeRecord& record);
    // Writes `pdf` to a new file "resume_<milliseconds since the epoch>.pdf" in the user's private
    // temporary folder; its path, or an empty text with the reason in `error`.
    static QString buildPdfFile(const QByteArray& pdf, QString* error);

    // The record's pages as the document has them, to draw on a printer: its text stays text.
    static platform::PrintPages printPages(const ResumeRecord& record);

    // The print dialog for `pdf`, named after the record's name; the printer gets the pages
    // drawn (printPages), the same layout as the document's.
    static QCoro::Task<platform::PrintResult> printPdf(
        const QWidget* context, const QByteArray& pdf, const ResumeRecord& record);
    // The save dialog for `pdf`, proposing a file name made of the record's name.
    static QCoro::Task<platform::PrintResult> downloadOrSharePdf(
        const QWidget* context, const QByteArray& pdf, const ResumeRecord& record);

    // "<name>.pdf" ("Resume.pdf" when the record has no name); "<name with "_" for spaces>_Resume.pdf"
    // ("Resume_Resume.pdf" without a name). Both with safeFileName's replacements.
    static QString printJobName(const ResumeRecord& record);
    static QString shareFileName(const ResumeRecord& record);
    // `name` with "/", "\" and control characters replaced by "_", so that it can never name a
    // folder or end up as something other than one file name.
    static QString safeFileName(QString name);
};
