#pragma once

#include <QStringList>

// What the placeholders of screens still to come were asked to do, in order ("PopupManager::showAll",
// ...), so that the screens that already call them can be checked for their order. Each entry goes
// with its placeholder when the real screen lands.
class PlaceholderTrace {
public:
    PlaceholderTrace() = delete;

    static void record(const QString& entry) { entries().append(entry); }
    static QStringList& entries()
    {
        static QStringList list;
        return list;
    }
    static void clear() { entries().clear(); }
};
