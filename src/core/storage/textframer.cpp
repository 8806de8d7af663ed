#include "storage/textframer.h"

#include "storage/blockreader.h"
#include "storage/bytes.h"
#include "storage/messages.h"
#include "storage/savefile.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velmarsk {
namespace {

// Sets bit k of masks[i / 64] where bytes[i] is 0 (i = 64 * (i / 64) + k), for the (size + 63) / 64
// words of bytes[0, size); bits past size stay clear. A fixed amount of work per 64 bytes, however
// many 0 bytes they hold.
void maskZeros(const char* bytes, qsizetype size, std::uint64_t* masks) {
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 64 <= size; i += 64) {
        const char* p = bytes + i;
        auto mask = [&](int k) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
            return std::uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, zero))));
        };
        masks[i / 64] = mask(0) | mask(1) << 16 | mask(2) << 32 | mask(3) << 48;
    }
#endif
    for (; i < size; i += 64) {
        std::uint64_t m = 0;
        const qsizetype n = std::min<qsizetype>(64, size - i);
        for (qsizetype k = 0; k < n; ++k) m |= std::uint64_t(bytes[i + k] == 0) << k;
        masks[i / 64] = m;
    }
}

}  // namespace

bool TextFramer::refill() {
    const qsizetype left = m_held - m_at;
    if (left > 0 && m_at > 0) std::memmove(m_buffer.data(), m_buffer.data() + m_at, std::size_t(left));
    m_base += m_at;
    m_held = left;
    m_at = 0;
    // Only a record longer than a block makes the buffer grow.
    const qsizetype capacity = std::max(BlockReader::kBlockSize, 2 * m_held);
    if (qsizetype(m_buffer.size()) < capacity) m_buffer.resize(std::size_t(capacity));
    const auto n = qsizetype(std::min<qint64>(capacity - m_held, m_size - (m_base + m_held)));
    if (n > 0 && !readExactly(m_file, m_base + m_held, m_buffer.data() + m_held, n, &m_error)) {
        if (m_error.isEmpty()) m_error = msg::unknownReadError();
        return false;
    }
    m_held += n;
    const qsizetype words = (m_held + 63) / 64;
    if (qsizetype(m_zeroMasks.size()) < words + 1) m_zeroMasks.resize(std::size_t(words + 1));
    m_marked = 0;
    m_zeroMasks[0] = 0;
    m_unfinished = -1;
    return true;
}

void TextFramer::markUpTo(qsizetype words) {
    if (words <= m_marked) return;
    maskZeros(m_buffer.data() + 64 * m_marked, std::min(m_held, 64 * words) - 64 * m_marked,
              m_zeroMasks.data() + m_marked);
    m_marked = words;
    m_zeroMasks[std::size_t(words)] = 0;
}

void TextFramer::markAhead(qsizetype at) {
    constexpr qsizetype kStep = 64;  // words: 4 KiB of the block
    const qsizetype words = (m_held + 63) / 64;
    markUpTo(at == m_unfinished ? words : std::min(words, m_marked + kStep));
    m_unfinished = at;
}

bool TextFramer::next(qint64* pos, StringRecord::Frame* frame) {
    for (;;) {
        if (!ok() || m_base + m_at >= m_size) return false;
        markUpTo((m_held + 63) / 64);
        const char* b = m_buffer.data();
        const qsizetype at = m_at;
        // Nearly every record: the tag and its 0 byte, the key, two texts each ended by a 0 byte,
        // all in this block.
        if (at + StringRecord::kHeaderSize <= m_held && std::memcmp(b + at, StringRecord::kTag, 5) == 0) {
            // The first two 0 bytes behind the header (whose tag and key may hold some) end the two texts.
            const std::uint64_t* masks = m_zeroMasks.data();
            const qsizetype routingEnd = zeroFrom(masks, m_held, at + StringRecord::kHeaderSize);
            const qsizetype commentEnd = routingEnd < 0 ? -1 : zeroFrom(masks, m_held, routingEnd + 1);
            if (commentEnd >= 0) {
                const qsizetype end = commentEnd + 1;
                frame->validTag = true;
                frame->Date = bytes::u16(b + at + StringRecord::kDateOffset);
                frame->Atd = bytes::u16(b + at + StringRecord::kAtdOffset);
                frame->size = end - at;
                *pos = m_base + at;
                m_at = end;
                return true;
            }
        }
        // Any other record, and one that may go on behind the block, as StringRecord::frame reads it.
        const bool last = m_base + m_held >= m_size;
        if (at < m_held) {
            const StringRecord::Frame f = StringRecord::frame(QByteArrayView(b + at, m_held - at));
            if (f.size < m_held - at || last) {
                *frame = f;
                *pos = m_base + at;
                m_at = at + std::max<qsizetype>(f.size, 1);
                return true;
            }
        }
        if (!refill()) return false;
    }
}

}  // namespace velmarsk
