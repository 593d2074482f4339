/*
 * Deletes a file along with its holder, whose path is its only state: an empty path means nothing
 * to delete, so moves empty their source.
 */
#include "platform/storage/owned_file.h"

#include <QFile>

#include <utility>

namespace platform {

OwnedFile::OwnedFile(QString path)
    : m_path(std::move(path))
{ }

OwnedFile::~OwnedFile()
{
    remove();
}

OwnedFile::OwnedFile(OwnedFile&& other) noexcept
    : m_path(std::exchange(other.m_path, QString()))
{ }

OwnedFile& OwnedFile::operator=(OwnedFile&& other) noexcept
{
    // Without this check, self-assignment would delete the file still held.
    if (this != &other) {
        remove();
        m_path = std::exchange(other.m_path, QString());
    }
    return *this;
}

void OwnedFile::remove()
{
    if (!m_path.isEmpty())
        QFile::remove(m_path);
    m_path.clear();
}

}
