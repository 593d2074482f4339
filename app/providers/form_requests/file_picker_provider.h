#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <optional>

#include "core/notifiers/session_data_holder.h"
#include "platform/ui/change_notifier.h"

// A file the student attached: its name with the extension, its size and its full path. What is
// sent is read from that path when the form is sent: the document as picked, or the copy a
// picture was replaced by.
struct PickedFile {
    QString name;
    qint64 size = 0;
    QString path;
};

// The one attachment of the leave, new-card and inquiry forms. A pick opens the file dialog for
// the allowed types, refuses files over 2 MB and keeps documents as picked; pictures are replaced
// by a smaller JPEG copy in the user's private temporary folder, made off the UI thread.
class FilePickerProvider final : public platform::ChangeNotifier, public SessionDataHolder {
    Q_OBJECT
public:
    static constexpr qint64 kMaxBytes = 2097152;

    ~FilePickerProvider() override;

    const std::optional<PickedFile>& selectedFile() const { return m_selectedFile; }
    const QString& errorMessage() const { return m_errorMessage; }
    std::optional<QString> selectedFilePath() const;

    // Lets the student pick one file with one of `allowedExtensions` (lower case, no dot). Every
    // failure ends as the error message; the file selected before stays. When picks overlap,
    // the one whose dialog answered last decides.
    QCoro::Task<> pickFile(QStringList allowedExtensions);

    // What compressImage gave: the copy, or why there is none.
    struct Compressed {
        std::optional<PickedFile> copy = {};
        QString error = {};
        // A later pick or a logout came while the picture was encoded: nothing was written.
        bool superseded = false;
    };
    // The picture re-encoded as a 1200 by 800 JPEG at quality 70 off the UI thread, written to the
    // private folder under the picked file's name.
    QCoro::Task<Compressed> compressImage(PickedFile file);
    void removeFile();

    // Logout: the selection, the message and the copy on disk go; a pick under way is dropped.
    void clearSessionData() override;

private:
    struct Encoded {
        QByteArray jpeg;
        QString error;
    };
    static Encoded encode(const QString& path);
    static std::optional<PickedFile> writeCopy(const QString& name, const QByteArray& jpeg, QString* error);
    void select(PickedFile file, bool isCopy);
    void deleteCopyUnless(const QString& keptPath);
    void fail(const QString& message);

    std::optional<PickedFile> m_selectedFile;
    QString m_errorMessage;
    // Counts the picks whose dialog answered with a file; a pick that is no longer the latest
    // (or outlived a logout) changes nothing when its copy is ready.
    quint64 m_latestPick = 0;
    // The copy this provider wrote for the selection, if the selection is one.
    QString m_copyPath;
};
