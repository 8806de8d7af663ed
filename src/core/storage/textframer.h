#pragma once

#include "storage/stringrecord.h"

#include <QFile>
#include <QString>
#include <cstdint>
#include <vector>

namespace velmarsk {

// The string records of Flug.str in file order, framed as StringRecord::frame frames them, read
// front to back through checked reads of blocks that stay in the processor's cache. For passes
// that need every record's bounds and key but not its texts: the places of a block's 0 bytes are
// listed in one pass over it, so that a record costs a few loads instead of two searches.
class TextFramer {
public:
    // The records of file's bytes [0, size).
    TextFramer(QFile& file, qint64 size) : m_file(file), m_size(size) {}

    // The next record and its file position; false at the end and when a read failed (ok() then
    // false, error() says why).
    bool next(qint64* pos, StringRecord::Frame* frame);
    bool ok() const { return m_error.isEmpty(); }
    const QString& error() const { return m_error; }

private:
    // Moves what is left of the buffer to its front and reads behind it; false when a read failed.
    bool refill();

    QFile& m_file;
    qint64 m_size;
    std::vector<char> m_buffer;
    std::vector<std::uint32_t> m_zeros;  // the places of the 0 bytes in the buffer, ascending
    qsizetype m_zeroCount = 0;
    qsizetype m_nextZero = 0;  // the first of m_zeros at or after m_at
    qint64 m_base = 0;         // file position of m_buffer[0]
    qsizetype m_held = 0;      // bytes of m_buffer read
    qsizetype m_at = 0;        // the next record in m_buffer
    QString m_error;
};

}  // namespace velmarsk
