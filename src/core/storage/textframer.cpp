#include "storage/textframer.h"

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

constexpr qsizetype kBlockSize = 256 * 1024;

// The number of set bits, without the library call a processor without a count instruction needs.
inline int bitCount(std::uint64_t x) {
    x -= (x >> 1) & 0x5555555555555555u;
    x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    return int((x * 0x0101010101010101u) >> 56);
}

// Appends the places of the set bits of mask, plus offset, to out; out has room for 64 more.
// Four are written whatever the count, which spares a branch for most groups of 64 bytes.
inline std::uint32_t* appendPlaces(std::uint32_t* out, std::uint64_t mask, std::uint32_t offset) {
    const int count = bitCount(mask);
    for (int k = 0; k < 4; ++k) {
        out[k] = offset + std::uint32_t(std::countr_zero(mask) & 63);
        mask &= mask - 1;
    }
    for (int k = 4; k < count; ++k) {
        out[k] = offset + std::uint32_t(std::countr_zero(mask));
        mask &= mask - 1;
    }
    return out + count;
}

// The places of the 0 bytes of bytes[0, size), ascending, into zeros (size + 64 entries); their count.
qsizetype listZeros(const char* bytes, qsizetype size, std::uint32_t* zeros) {
    std::uint32_t* out = zeros;
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 64 <= size; i += 64) {
        const char* p = bytes + i;
        auto mask = [&](int k) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
            return std::uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, zero))));
        };
        out = appendPlaces(out, mask(0) | mask(1) << 16 | mask(2) << 32 | mask(3) << 48, std::uint32_t(i));
    }
#endif
    for (; i < size; ++i)
        if (bytes[i] == 0) *out++ = std::uint32_t(i);
    return out - zeros;
}

}  // namespace

bool TextFramer::refill() {
    const qsizetype left = m_held - m_at;
    if (left > 0 && m_at > 0) std::memmove(m_buffer.data(), m_buffer.data() + m_at, std::size_t(left));
    m_base += m_at;
    m_held = left;
    m_at = 0;
    // Only a record longer than a block makes the buffer grow.
    const qsizetype capacity = std::max(kBlockSize, 2 * m_held);
    if (qsizetype(m_buffer.size()) < capacity) m_buffer.resize(std::size_t(capacity));
    const auto n = qsizetype(std::min<qint64>(capacity - m_held, m_size - (m_base + m_held)));
    if (n > 0 && !readExactly(m_file, m_base + m_held, m_buffer.data() + m_held, n, &m_error)) {
        if (m_error.isEmpty()) m_error = msg::unknownReadError();
        return false;
    }
    m_held += n;
    if (qsizetype(m_zeros.size()) < m_held + 64) m_zeros.resize(std::size_t(m_held + 64));
    m_zeroCount = listZeros(m_buffer.data(), m_held, m_zeros.data());
    m_nextZero = 0;
    return true;
}

bool TextFramer::next(qint64* pos, StringRecord::Frame* frame) {
    for (;;) {
        if (!ok() || m_base + m_at >= m_size) return false;
        const char* b = m_buffer.data();
        const qsizetype at = m_at;
        // Nearly every record: the tag and its 0 byte, the key, two texts each ended by a 0 byte,
        // all in this block.
        if (at + StringRecord::kHeaderSize <= m_held && std::memcmp(b + at, StringRecord::kTag, 5) == 0) {
            qsizetype z = m_nextZero;
            // The 0 bytes of the header: the tag's and those of the key.
            while (z < m_zeroCount && qsizetype(m_zeros[std::size_t(z)]) < at + StringRecord::kHeaderSize)
                ++z;
            if (z + 1 < m_zeroCount) {
                const qsizetype end = qsizetype(m_zeros[std::size_t(z) + 1]) + 1;
                frame->validTag = true;
                frame->Date = bytes::u16(b + at + StringRecord::kDateOffset);
                frame->Atd = bytes::u16(b + at + StringRecord::kAtdOffset);
                frame->size = end - at;
                *pos = m_base + at;
                m_at = end;
                m_nextZero = z + 2;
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
                while (m_nextZero < m_zeroCount && qsizetype(m_zeros[std::size_t(m_nextZero)]) < m_at)
                    ++m_nextZero;
                return true;
            }
        }
        if (!refill()) return false;
    }
}

}  // namespace velmarsk
