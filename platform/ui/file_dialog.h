#pragma once

#include <QFuture>
#include <QList>
#include <QPromise>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <memory>
#include <optional>

class QWidget;

namespace platform {

// What an open or save dialog offers.
struct FileDialogOptions {
    QString title;
    // The folder it opens in; empty: the user's documents folder.
    QString directory;
    // The file types it lists, as lower-case extensions without the dot ("png"); empty: every file.
    // Files match in any letter case ("PHOTO.JPG" for "jpg").
    QStringList extensions;
    // The name of that type filter in the dialog ("Files" when empty).
    QString filterName;
    // Save: the file name the dialog proposes.
    QString suggestedName;
};

// The operating system's file dialogs, opened window-modal over the window of `context` (the
// active window when none is given) and awaited: the event loop keeps running while one is open.
// Tests install a FileDialogTestDouble instead.
class FileDialog {
public:
    FileDialog() = delete;

    // The chosen file's full path, or none when the dialog was cancelled or closed.
    static QCoro::Task<std::optional<QString>> openFile(const QWidget* context, FileDialogOptions options);
    static QCoro::Task<std::optional<QString>> saveFile(const QWidget* context, FileDialogOptions options);

    // The type filter line for `options` as Qt's dialogs read it: "Files (*.[pP][nN][gG])" to match
    // in any letter case (where the dialog would not on its own), else "Files (*.png)".
    static QString nameFilter(const FileDialogOptions& options, bool anyCase);
};

// Stands in for the file dialogs while it exists (one at a time): every dialog the code opens is
// recorded and answered with the next queued answer, a path or a cancel (a cancel when nothing is
// queued): at once, or, while answers are held, when the test releases it (as a person takes
// their time in a real dialog).
class FileDialogTestDouble {
public:
    enum class Kind { Open, Save };
    struct Request {
        Kind kind;
        FileDialogOptions options;
    };

    FileDialogTestDouble();
    ~FileDialogTestDouble();
    FileDialogTestDouble(const FileDialogTestDouble&) = delete;
    FileDialogTestDouble& operator=(const FileDialogTestDouble&) = delete;

    void answerPath(const QString& path) { m_answers << std::optional<QString>(path); }
    void answerCancel() { m_answers << std::optional<QString>(); }
    const QList<Request>& requests() const { return m_requests; }

    void holdAnswers(bool hold) { m_hold = hold; }
    // The dialogs opened while answers were held and not yet released.
    int openDialogs() const { return int(m_open.size()); }
    // Answers the dialog opened first of those still open.
    void releaseOne();

    // The installed double, or nullptr.
    static FileDialogTestDouble* current();
    // Records the request; its answer comes when the future finishes.
    QFuture<std::optional<QString>> ask(Kind kind, const FileDialogOptions& options);

private:
    std::optional<QString> nextAnswer();

    QList<std::optional<QString>> m_answers;
    QList<Request> m_requests;
    bool m_hold = false;
    QList<std::shared_ptr<QPromise<std::optional<QString>>>> m_open;
};

}
