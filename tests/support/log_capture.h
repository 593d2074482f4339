#pragma once

#include <QByteArray>
#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// Keeps every log line of the process (and still prints it), so that a test can assert what was
// logged, and above all what was not.
class LogCapture {
public:
    static void install()
    {
        if (!s_installed) {
            s_previous = qInstallMessageHandler(&LogCapture::handle);
            s_installed = true;
        }
    }
    static QStringList lines()
    {
        QMutexLocker lock(&mutex());
        return store();
    }
    static void clear()
    {
        QMutexLocker lock(&mutex());
        store().clear();
    }
    // The lines holding any of the given texts; empty texts are ignored.
    static QStringList linesContaining(const QStringList& needles)
    {
        QStringList found;
        for (const QString& line : lines()) {
            for (const QString& needle : needles) {
                if (!needle.isEmpty() && line.contains(needle)) {
                    found << line;
                    break;
                }
            }
        }
        return found;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        {
            QMutexLocker lock(&mutex());
            store() << QString::fromLatin1(context.category ? context.category : "") + u": " + message;
        }
        if (s_previous)
            s_previous(type, context, message);
    }
    static QStringList& store()
    {
        static QStringList s;
        return s;
    }
    static QMutex& mutex()
    {
        static QMutex m;
        return m;
    }
    static inline QtMessageHandler s_previous = nullptr;
    static inline bool s_installed = false;
};
