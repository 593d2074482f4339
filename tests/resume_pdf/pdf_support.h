#pragma once

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "core/models/resume_record.h"

// What the resume PDF tests share: records from JSON and the PDF as poppler's tools read it.
namespace PdfSupport {

using namespace Qt::StringLiterals;

// A record as a loaded one holds it: arrays become entry lists, everything else stays as it is.
inline ResumeRecord recordOf(const QJsonObject& json)
{
    ResumeRecord record;
    for (auto it = json.begin(); it != json.end(); ++it) {
        if (!it.value().isArray()) {
            record.set(it.key(), it.value());
            continue;
        }
        ResumeEntryList entries;
        for (const auto& entry : it.value().toArray())
            entries.append(ResumeEntry::create(entry.toObject()));
        record.set(it.key(), entries);
    }
    return record;
}

inline QJsonObject json(const char* text)
{
    return QJsonDocument::fromJson(text).object();
}

// What `program` prints for the document `pdf` (written to a scratch file, named last after `args`).
inline QString run(const QString& program, QStringList args, const QByteArray& pdf)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"doc.pdf"_s);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
        return QString();
    file.close();
    QProcess tool;
    args << path;
    if (program == u"pdftotext")
        args << u"-"_s;
    tool.start(program, args);
    if (!tool.waitForFinished(30000) || tool.exitCode() != 0)
        return u"<%1 failed: %2>"_s.arg(program, QString::fromUtf8(tool.readAllStandardError()));
    return QString::fromUtf8(tool.readAllStandardOutput());
}

// The text of the pages `first` to `last` (every page when 0), in reading order.
inline QString text(const QByteArray& pdf, int first = 0, int last = 0)
{
    QStringList args;
    if (first > 0)
        args << u"-f"_s << QString::number(first) << u"-l"_s << QString::number(last);
    return run(u"pdftotext"_s, args, pdf);
}

// The text without any white space: letter-spaced titles come out of the PDF with gaps.
inline QString squeezed(const QString& text)
{
    QString out = text;
    out.remove(QRegularExpression(u"\\s"_s));
    return out;
}

inline int pages(const QByteArray& pdf)
{
    const QRegularExpressionMatch m = QRegularExpression(u"^Pages:\\s+(\\d+)"_s, QRegularExpression::MultilineOption)
                                          .match(run(u"pdfinfo"_s, {}, pdf));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

}
