#pragma once

#include "storage/bytes.h"
#include "storage/stringrecord.h"

#include <QFile>
#include <QString>
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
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
    // Calls visit(pos, frame) for each record from here on, as next() gives them, until visit
    // returns false. False when a read failed. The records of a block are framed in a loop that
    // keeps its place in registers, which a call per record would store and load again.
    template <typename Visit>
    bool forEach(Visit&& visit) {
        qint64 pos = 0;
        StringRecord::Frame frame;
        for (;;) {
            const char* b = m_buffer.data();
            const std::uint64_t* masks = m_zeroMasks.data();
            frame.validTag = true;
            for (qsizetype at = m_at;;) {
                // Only the bytes whose 0 bytes are marked yet.
                const qsizetype marked = std::min(m_held, 64 * m_marked);
                while (at + StringRecord::kHeaderSize <= marked &&
                       std::memcmp(b + at, StringRecord::kTag, 5) == 0) {
                    const qsizetype routingEnd = zeroFrom(masks, marked, at + StringRecord::kHeaderSize);
                    const qsizetype commentEnd =
                        routingEnd < 0 ? -1 : zeroFrom(masks, marked, routingEnd + 1);
                    if (commentEnd < 0) break;
                    frame.Date = bytes::u16(b + at + StringRecord::kDateOffset);
                    frame.Atd = bytes::u16(b + at + StringRecord::kAtdOffset);
                    frame.size = commentEnd + 1 - at;
                    m_at = at = commentEnd + 1;
                    if (!visit(m_base + at - frame.size, frame)) return true;
                }
                if (marked >= m_held) break;
                markAhead(at);
            }
            // Any other record, and one that may go on behind the block.
            if (!next(&pos, &frame)) return ok();
            if (!visit(pos, frame)) return true;
        }
    }
    bool ok() const { return m_error.isEmpty(); }
    const QString& error() const { return m_error; }

private:
    // Moves what is left of the buffer to its front and reads behind it; false when a read failed.
    bool refill();
    // Marks the 0 bytes of a few more KiB of the block, so that the masks a record is framed from
    // are still in the fastest cache; all the rest of the block when the record at at was found
    // unfinished at the marks before.
    void markAhead(qsizetype at);
    // Marks the 0 bytes of the block's first words words (64 bytes each).
    void markUpTo(qsizetype words);

    // The place of the first 0 byte at or after from among the held bytes whose masks refill made
    // (followed by one clear word), or -1. The 64 places from from on are looked at in one step: a
    // text crossing into the next word costs no branch the processor fails to foresee.
    static qsizetype zeroFrom(const std::uint64_t* masks, qsizetype held, qsizetype from) {
        if (from >= held) return -1;
        // Places are never negative: no rounding toward zero to allow for.
        const qsizetype w = qsizetype(std::size_t(from) / 64);
        const int shift = int(std::size_t(from) % 64);
        // (x << 1) << (63 - shift) is x << (64 - shift), and 0 for a shift of 0.
        if (const std::uint64_t m = masks[w] >> shift | (masks[w + 1] << 1) << (63 - shift); m != 0)
            return from + std::countr_zero(m);
        for (qsizetype v = w + 1, words = (held + 63) / 64; v < words; ++v)
            if (masks[v] != 0) return v * 64 + std::countr_zero(masks[v]);
        return -1;
    }

    QFile& m_file;
    qint64 m_size;
    std::vector<char> m_buffer;
    // Bit k of word w: m_buffer[64 * w + k] is 0, for the first m_marked words; a clear word follows.
    std::vector<std::uint64_t> m_zeroMasks;
    qsizetype m_marked = 0;
    qsizetype m_unfinished = -1;  // the record found unfinished at the marks before
    qint64 m_base = 0;     // file position of m_buffer[0]
    qsizetype m_held = 0;  // bytes of m_buffer read
    qsizetype m_at = 0;    // the next record in m_buffer
    QString m_error;
};

}  // namespace velmarsk
