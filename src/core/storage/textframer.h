#pragma once

#include "storage/stringrecord.h"

#include <QFile>
#include <QString>
#include <cstdint>
#include <vector>

namespace velmarsk {

// The string records of Flug.str in file order, framed as StringRecord::frame frames them, read
// front to back through checked reads of blocks that stay in the processor's cache. For passes
// that need every record's bounds and key but not its texts: a block's 0 bytes are marked in a
// bit mask in one pass over it, so that a record costs a few loads instead of two searches.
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
    // Bit k of word w: m_buffer[64 * w + k] is 0; one clear word follows the last.
    std::vector<std::uint64_t> m_zeroMasks;
    qint64 m_base = 0;     // file position of m_buffer[0]
    qsizetype m_held = 0;  // bytes of m_buffer read
    qsizetype m_at = 0;    // the next record in m_buffer
    QString m_error;
};

}  // namespace velmarsk
