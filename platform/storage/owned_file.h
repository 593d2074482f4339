#pragma once

#include <QString>

namespace platform {

// A temporary file of our own that goes with its holder: the file is deleted when the holder is
// destroyed or takes another file, and never otherwise. Moving hands the file on (the holder moved
// from holds none), so a list of holders owns exactly the files in it. A failed deletion is left to
// the clean-up of the folder the file is in.
class OwnedFile final {
public:
    OwnedFile() = default;
    explicit OwnedFile(QString path);
    ~OwnedFile();
    OwnedFile(OwnedFile&& other) noexcept;
    OwnedFile& operator=(OwnedFile&& other) noexcept;
    OwnedFile(const OwnedFile&) = delete;
    OwnedFile& operator=(const OwnedFile&) = delete;

    // Empty when the holder holds no file.
    const QString& path() const { return m_path; }

private:
    void remove();

    QString m_path;
};

}
