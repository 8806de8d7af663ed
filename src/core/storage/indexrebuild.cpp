// Rebuilding the flight index from Flug.dat and Flug.str. Besides the index it mends what a crash
// or another program can leave in the data files, so that the rebuilt logbook obeys its rules again:
// no exact copy of a flight in two slots, no empty slot between flights, no two flights with the
// same start, every flight with exactly one live string record.
//
// Both passes are sequential reads of the whole file, the one over the texts on a second thread;
// flights are ordered by a radix sort of their keys (or taken in the order of an index file that
// fits them) and string records are matched to flights by slot where they follow the slots, else
// in one merge, so the rebuild stays a small multiple of the time it takes to read the two files.
#include "storage/indexrebuild.h"

#include "dates/daynumber.h"
#include "storage/blockreader.h"
#include "storage/bytes.h"
#include "storage/fileerror.h"
#include "storage/fileview.h"
#include "storage/indexwalk.h"
#include "storage/logbook.h"
#include "storage/messages.h"
#include "storage/savefile.h"
#include "storage/textframer.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <chrono>
#include <cstring>
#include <future>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

namespace velmarsk {
namespace {

constexpr int kPollEvery = 4096;

// Sorts values by the bits [from, to), 11 at a time; stable, so values pushed in slot or file order
// keep that order among equal keys. All digits are counted in one pass, and a digit that is the same
// for every value costs no pass.
void radixSort(std::vector<std::uint64_t>& values, int from, int to) {
    constexpr int kDigit = 11;
    constexpr int kMaxDigits = 3;
    const int digits = (to - from + kDigit - 1) / kDigit;
    Q_ASSERT(digits <= kMaxDigits);
    auto digitOf = [&](std::uint64_t v, int d) {
        const int shift = from + d * kDigit;
        return std::size_t((v >> shift) & ((std::uint64_t(1) << std::min(kDigit, to - shift)) - 1));
    };
    std::array<std::array<std::uint32_t, 1 << kDigit>, kMaxDigits> count{};
    for (std::uint64_t v : values)
        for (int d = 0; d < digits; ++d) ++count[std::size_t(d)][digitOf(v, d)];
    std::vector<std::uint64_t> buffer;
    for (int d = 0; d < digits; ++d) {
        auto& c = count[std::size_t(d)];
        if (std::find(c.begin(), c.end(), std::uint32_t(values.size())) != c.end()) continue;
        std::uint32_t sum = 0;
        for (auto& n : c) sum += std::exchange(n, sum);
        buffer.resize(values.size());
        for (std::uint64_t v : values) buffer[c[digitOf(v, d)]++] = v;
        values.swap(buffer);
    }
}

// Whether the entries of an index file name every occupied slot of slotKeys with its key, in key
// order: then no slot disagrees with them, and their order is the order of the slots' keys.
bool namesEverySlot(const FlightIndex::FileEntries& entries, const std::vector<std::uint32_t>& slotKeys,
                    std::size_t occupiedCount) {
    if (std::size_t(entries.size()) != occupiedCount) return false;
    std::uint32_t previous = 0;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const IndexEntry e = entries[i];
        const std::uint32_t key = e.key();
        // Ascending keys, each its slot's: the entries name as many distinct occupied slots as
        // there are.
        if (e.Date == 0 || key <= previous || e.RecNo >= slotKeys.size() || slotKeys[e.RecNo] != key)
            return false;
        previous = key;
    }
    return true;
}

struct LiveText {
    std::uint32_t key;
    std::int32_t offset;
};

// The live string records of Flug.str, read as their headers only, as (key << 32 | offset) in file
// order.
struct TextScan {
    std::vector<std::uint64_t> live;
    bool read = true;  // false when a read failed
    bool stopped = false;
};

// goOn(records framed so far) is asked now and then whether to go on.
template <typename GoOn>
TextScan scanLiveTexts(QFile& file, qint64 size, qsizetype expected, GoOn&& goOn) {
    TextScan scan;
    scan.live.reserve(std::size_t(expected + expected / 4));
    TextFramer framer(file, size);
    qint64 count = 0;
    scan.read = framer.forEach([&](qint64 pos, const StringRecord::Frame& r) {
        if (r.Date != 0)
            scan.live.push_back((std::uint64_t((std::uint32_t(r.Date) << 16) | r.Atd) << 32) |
                                std::uint64_t(pos));
        if (count++ % kPollEvery == 0) scan.stopped = !goOn(count - 1);
        return !scan.stopped;
    });
    return scan;
}

// The text scan on a thread of its own, started before the slots are read: the two passes share
// nothing until the merge and each waits mostly on memory, so together they take little more
// than the longer one. Only the thread that made it shows progress; where no thread can be
// started the scan runs when its result is asked for.
class TextScanAside {
public:
    // file is touched by no one else until result() or the end of this object.
    TextScanAside(QFile& file, qint64 size, qsizetype slotCount)
        : m_file(file), m_size(size), m_slotCount(slotCount) {
        try {
            m_result = std::async(std::launch::async, [this] {
                return scanLiveTexts(m_file, m_size, m_slotCount, [this](qint64 count) {
                    m_count.store(count, std::memory_order_relaxed);
                    return !m_stop.load(std::memory_order_relaxed);
                });
            });
        } catch (const std::system_error&) {
        }
    }
    ~TextScanAside() {
        m_stop = true;
        if (m_result.valid()) m_result.wait();
    }
    TextScanAside(const TextScanAside&) = delete;
    TextScanAside& operator=(const TextScanAside&) = delete;

    // The scan, its progress counted on from the slots'; stopped when the user cancels.
    TextScan result(Progress& progress) {
        auto show = [&](qint64 count) {
            progress.setValue(m_slotCount + std::min<qint64>(m_slotCount, count));
            return !progress.cancelRequested();
        };
        if (!m_result.valid()) return scanLiveTexts(m_file, m_size, m_slotCount, show);
        using namespace std::chrono_literals;
        while (m_result.wait_for(20ms) != std::future_status::ready) {
            if (!show(m_count.load(std::memory_order_relaxed))) {
                m_stop = true;
                m_result.wait();
                TextScan stopped;
                stopped.stopped = true;
                return stopped;
            }
        }
        TextScan scan = m_result.get();
        // Shown whole and asked once more, so that a cancel counts however fast the scan was.
        if (!scan.stopped && !show(m_slotCount)) scan.stopped = true;
        return scan;
    }

private:
    QFile& m_file;
    const qint64 m_size;
    const qsizetype m_slotCount;
    std::atomic<bool> m_stop{false};
    std::atomic<qint64> m_count{0};
    std::future<TextScan> m_result;
};

// Whether the live texts (in file order) are those of the flights in slots 0 to n-1, in that order,
// one each: flights added and never changed write their texts in the order of their slots.
bool textsFollowSlots(const std::vector<std::uint64_t>& live, const std::vector<std::uint32_t>& slotKeys,
                      std::size_t n) {
    if (live.size() != n || slotKeys.size() < n) return false;
    std::uint64_t differ = 0;
    for (std::size_t s = 0; s < n; ++s) differ |= (live[s] >> 32) ^ slotKeys[s];
    return differ == 0;
}

}  // namespace

bool IndexRebuild::restoreDamagedKeys(const std::vector<IndexEntry>& entries,
                                      const std::vector<std::uint32_t>& slotKeys,
                                      const std::function<QByteArrayView()>& strings) {
    struct Restore {
        std::uint16_t recNo;
        std::uint32_t was, key;
    };
    std::vector<Restore> restores;
    {
        const std::vector<std::size_t> damaged = damagedSlots(entries, slotKeys, strings);
        if (damaged.empty()) return false;
        // A key goes back only where no other slot holds it and the index file names it and the
        // slot once: a damaged index file decides nothing.
        QSet<std::uint32_t> occupiedKeys;
        for (const std::uint32_t key : slotKeys)
            if ((key >> 16) != 0) occupiedKeys.insert(key);
        QHash<std::uint32_t, int> keyUses;
        QHash<std::uint16_t, int> slotUses;
        for (const IndexEntry& e : entries) {
            ++keyUses[e.key()];
            ++slotUses[e.RecNo];
        }
        for (std::size_t i : damaged) {
            const IndexEntry& e = entries[i];
            if (occupiedKeys.contains(e.key()) || keyUses.value(e.key()) != 1 || slotUses.value(e.RecNo) != 1)
                continue;
            restores.push_back({e.RecNo, slotKeys[e.RecNo], e.key()});
        }
    }
    for (const Restore& r : restores) {
        const QByteArray key = StringRecord::keyBytes(r.key);  // date, then start
        if (!m_writer.write(m_data, Logbook::slotOffset(r.recNo) + slotkey::kDateAt, key.first(2),
                            Logbook::kDataFile) ||
            !m_writer.write(m_data, Logbook::slotOffset(r.recNo) + slotkey::kAtdAt, key.sliced(2),
                            Logbook::kDataFile))
            return true;
        m_notes << QStringLiteral(
                       "Der Flug vom %1 stand in der Hauptdatei als %2; Datum und Startzeit sind "
                       "wieder, wie Index und Routing/Kommentar sie nennen.")
                       .arg(msg::flightStart(r.key), msg::flightStart(r.was));
    }
    return !restores.empty();
}

IndexRebuild::Outcome IndexRebuild::run(Progress& progress, const FlightIndex* onDisk, bool atOpening) {
    auto cancel = [] { return Outcome::Cancelled; };
    QStringList& notes = m_notes;

    // A slot cut short at the end holds no whole flight; at opening it is left to the mends, which
    // drop it only on a logbook that is otherwise in order.
    const qint64 tail = std::max<qint64>(0, m_data.size() - Logbook::kFirstSlotPos) % kFlightRecordSize;
    if (!atOpening && tail != 0) {
        if (!m_writer.resize(m_data, m_data.size() - tail, Logbook::kDataFile)) return Outcome::Failed;
        notes << QStringLiteral("Unvollständigen Datensatz am Ende der Hauptdatei (%1 Byte) entfernt.")
                     .arg(tail);
    }

    // Nothing is mended from files read in part: every flight missing from them would count as gone.
    auto unreadable = [&] {
        m_folder.fail(msg::fileError(),
                      QStringLiteral("Der Index kann nicht erneuert werden: die Flugdaten können nicht "
                                     "vollständig gelesen werden."),
                      Interaction::Icon::Error);
        return Outcome::Failed;
    };
    // First pass: the occupied slots of Flug.dat, as (key, slot) in key order, and each slot's key.
    const qsizetype slotCount =
        std::min<qsizetype>(std::max<qint64>(0, m_data.size() - Logbook::kFirstSlotPos) / kFlightRecordSize,
                            FlightIndex::kMaxFlights);
    progress.setMaximum(std::max<qint64>(1, 2 * slotCount));

    // The user's repair reads the index file as it was: where its entry and a flight's texts agree
    // against the flight's slot, or slot and entry against the texts' key, those two win. When
    // nothing needs mending, the new index is the file's content and is not written again.
    // The file is looked at in place: a sound logbook needs it for one pass and a comparison.
    QByteArray& indexFile = m_indexFile;
    if (atOpening || !readWholeFile(m_folder.filePath(Logbook::kIndexFile), &indexFile) ||
        FlightIndex::FileEntries(indexFile).result() != FlightIndex::ParseResult::Ok)
        indexFile.clear();
    const FlightIndex::FileEntries hint(indexFile);
    const bool hinted = hint.result() == FlightIndex::ParseResult::Ok;
    // The index file names every occupied slot with its key: no slot needs its key back.
    bool hintFits = false;

    std::vector<std::uint64_t> occupied;
    std::vector<std::uint32_t> slotKeys;
    // 0 when done, 1 when a read failed, 2 when cancelled.
    auto readSlots = [&]() -> int {
        occupied.clear();
        occupied.reserve(std::size_t(slotCount));
        slotKeys.assign(std::size_t(slotCount), 0);
        // Only the key of each slot is needed, yet the file is read in blocks through checked reads:
        // populating and walking a mapping of it cost more than the copy on the machines measured.
        BlockReader reader(m_data, Logbook::kFirstSlotPos,
                           Logbook::kFirstSlotPos + slotCount * kFlightRecordSize);
        bool cancelled = false;
        const bool read =
            reader.forEachRun(kFlightRecordSize, [&](const char* p, qsizetype count, qint64 first) {
                progress.setValue(first);
                cancelled = progress.cancelRequested();
                if (cancelled) return false;
                for (qsizetype i = 0; i < count; ++i, p += kFlightRecordSize) {
                    const std::uint32_t key = slotkey::of(p);
                    const auto s = std::size_t(first + i);
                    slotKeys[s] = key;
                    if ((key >> 16) != 0) occupied.push_back((std::uint64_t(key) << 16) | s);
                }
                return true;
            });
        if (!read || cancelled) return !read ? 1 : 2;
        // By key; slots were pushed in order. A logbook kept in order needs no sort at all, nor does
        // one whose index file names every occupied slot with its key.
        hintFits = namesEverySlot(hint, slotKeys, occupied.size());
        if (std::is_sorted(occupied.begin(), occupied.end())) return 0;
        if (!hintFits) {
            radixSort(occupied, 16, 48);
            return 0;
        }
        for (std::size_t i = 0; i < occupied.size(); ++i) {
            const IndexEntry e = hint[qsizetype(i)];
            occupied[i] = (std::uint64_t(e.key()) << 16) | e.RecNo;
        }
        return 0;
    };
    // The outcome that ends the rebuild when a pass did not get through.
    auto stop = [&](int pass) { return pass == 1 ? unreadable() : cancel(); };
    // Both files are read front to back once, in blocks; the few places a mend looks at again are
    // read from mappings, which touch nothing until then.
    std::optional<FileView> slotFile, stringFile;
    auto mapFiles = [&] {
        slotFile.emplace(m_data, Logbook::kFirstSlotPos, false, false);
        stringFile.emplace(m_strings, 0, false, false);
        return slotFile->ok() && stringFile->ok();
    };
    if (!mapFiles()) return unreadable();

    std::optional<TextScanAside> textScan(std::in_place, m_strings, stringFile->size(), slotCount);
    if (const int pass = readSlots(); pass != 0) return stop(pass);
    // Second pass: the live string records of Flug.str, matched to the entries later. Read before
    // anything is mended, so that a file that cannot be read leaves every file as it was.
    TextScan scan = textScan->result(progress);
    textScan.reset();
    if (scan.stopped) return cancel();
    if (!scan.read) return unreadable();
    std::vector<std::uint64_t>& live = scan.live;
    if (!atOpening) {
        if (hinted && !hintFits &&
            restoreDamagedKeys(hint.toVector(), slotKeys, [&] { return stringFile->bytes(); })) {
            if (const int pass = readSlots(); pass != 0) return stop(pass);
            if (!mapFiles()) return unreadable();
        }
    }

    const FileView& slotView = *slotFile;
    const FileView& strings = *stringFile;
    const qsizetype size = strings.size();

    // Read from the mapping; a repair works on a copy, written back slot by slot.
    QByteArray slotData;
    auto slotPtr = [&](qsizetype s) -> const char* {
        return (slotData.isEmpty() ? slotView.data() : slotData.constData()) + s * kFlightRecordSize;
    };
    auto slotMut = [&](qsizetype s) -> char* {
        if (slotData.isEmpty()) slotData = slotView.bytes().toByteArray();
        return slotData.data() + s * kFlightRecordSize;
    };
    auto keyAt = [&](std::size_t i) { return std::uint32_t(occupied[i] >> 16); };
    auto slotAt = [&](std::size_t i) { return int(occupied[i] & 0xFFFF); };

    // Every start once and the flights in slots 0 to n-1, as in a logbook in order: nothing to
    // mend among the slots, and the sorted keys are the entries.
    const bool plain = [&] {
        for (std::size_t i = 0; i < occupied.size(); ++i)
            if (std::size_t(slotAt(i)) >= occupied.size() || (i > 0 && keyAt(i) == keyAt(i - 1)))
                return false;
        return true;
    }();

    // Several slots with the same start: drop exact copies (a delete cut short), move the start of
    // a different flight to the next free minute so that both stay in the logbook.
    std::vector<int> kept;  // slots, in key order
    if (!plain) kept.reserve(occupied.size());
    struct NewStart {
        int slot;
        std::uint32_t oldKey, newKey;
    };
    std::vector<NewStart> moved;
    std::vector<int> copies;
    QSet<std::uint32_t> keys;
    // Planned first and written only after the question below, so that "Nein" leaves every file as it was.
    for (std::size_t i = 0; !plain && i < occupied.size();) {
        std::size_t j = i + 1;
        while (j < occupied.size() && keyAt(j) == keyAt(i)) ++j;
        if (j == i + 1) {
            kept.push_back(slotAt(i));
            i = j;
            continue;
        }
        if (keys.isEmpty())
            for (std::size_t k = 0; k < occupied.size(); ++k) keys.insert(keyAt(k));
        const std::uint32_t key = keyAt(i);
        std::vector<int> distinct;
        for (std::size_t g = i; g < j; ++g) {
            const int s = slotAt(g);
            const bool copy = std::any_of(distinct.begin(), distinct.end(), [&](int d) {
                return std::memcmp(slotPtr(d), slotPtr(s), kFlightRecordSize) == 0;
            });
            if (copy) {
                copies.push_back(s);
                continue;
            }
            if (!distinct.empty()) {
                // The next free value after the start, past the day's last one the first free
                // one from 0: a day cannot have all of them taken, as the group shares one.
                const std::uint32_t start = key & 0xFFFF;
                std::uint32_t atd = (start + 1) & 0xFFFF;
                while (atd != start && keys.contains((key & 0xFFFF0000u) | atd)) atd = (atd + 1) & 0xFFFF;
                const std::uint32_t newKey = (key & 0xFFFF0000u) | atd;
                keys.insert(newKey);
                moved.push_back({s, key, newKey});
                notes << QStringLiteral(
                             "Der Flug vom %1 hatte dieselbe Startzeit wie ein anderer Flug; seine Startzeit "
                             "ist jetzt %2.")
                             .arg(msg::flightStart(key),
                                  msg::flightStart(newKey).section(QLatin1Char(' '), 1));
            }
            distinct.push_back(s);
            kept.push_back(s);
        }
        i = j;
    }
    // An exact copy is what a delete cut short leaves: removing it loses nothing. A new start for a
    // flight changes what the pilot entered, so at opening it waits for the pilot's word.
    if (atOpening && !moved.empty()) {
        QStringList which;
        for (const NewStart& m : moved)
            which << QStringLiteral("%1 → %2").arg(msg::flightStart(m.oldKey),
                                                   msg::flightStart(m.newKey).section(QLatin1Char(' '), 1));
        if (!m_folder.ui().confirm(Interaction::Question::SameStart, msg::rebuildCaption(),
                                   msg::sameStartQuestion(which), Interaction::Icon::Question))
            return Outcome::Declined;
    }
    for (int s : copies) {
        std::memset(slotMut(s), 0, 2);
        if (!m_writer.write(m_data, Logbook::slotOffset(std::uint16_t(s)), QByteArray(2, '\0'),
                            Logbook::kDataFile))
            return cancel();
    }
    const int copiesRemoved = int(copies.size());
    const bool keysChanged = !moved.empty();
    for (const NewStart& m : moved) {
        bytes::put16(slotMut(m.slot) + slotkey::kAtdAt, std::uint16_t(m.newKey & 0xFFFF));
        if (!m_writer.write(m_data, Logbook::slotOffset(std::uint16_t(m.slot)) + slotkey::kAtdAt,
                            QByteArray(slotPtr(m.slot) + slotkey::kAtdAt, 2), Logbook::kDataFile))
            return cancel();
    }
    if (copiesRemoved > 0)
        notes << QStringLiteral("%1 doppelte Kopie(n) eines Fluges entfernt.").arg(copiesRemoved);

    // Flights fill slots 0 to n-1, so the next flight goes into slot n: close any gaps.
    const int n = plain ? int(occupied.size()) : int(kept.size());
    // A slot the index file still describes is a damaged flight, not a free place: at opening it
    // is never filled with another flight.
    std::vector<bool> described(std::size_t(plain ? 0 : std::max<qsizetype>(slotCount, 1)), false);
    if (onDisk && !plain) {
        for (const IndexEntry& e : onDisk->entries())
            if (e.RecNo < slotCount) described[e.RecNo] = true;
    }
    bool damagedSlot = false;
    if (!plain) {
        std::vector<bool> filledNow(std::size_t(std::max<qsizetype>(slotCount, n) + 1), false);
        for (int s : kept) filledNow[std::size_t(s)] = true;
        for (int s = 0; s < n && s < slotCount; ++s)
            if (!filledNow[std::size_t(s)] && described[std::size_t(s)]) damagedSlot = true;
    }
    if (damagedSlot)
        notes << QStringLiteral(
            "Ein Platz der Hauptdatei, den die Indexdatei beschreibt, ist leer oder "
            "beschädigt; er bleibt unverändert. \"Index neu\" schließt die Lücke.");
    if (!damagedSlot && std::any_of(kept.begin(), kept.end(), [n](int s) { return s >= n; })) {
        std::vector<bool> filled(std::size_t(std::max<qsizetype>(slotCount, n)), false);
        for (int s : kept) filled[std::size_t(s)] = true;
        std::vector<int> high;
        for (int s : kept)
            if (s >= n) high.push_back(s);
        std::sort(high.rbegin(), high.rend());
        int hole = 0, moves = 0;
        for (int from : high) {
            while (filled[std::size_t(hole)]) ++hole;
            std::memcpy(slotMut(hole), slotPtr(from), kFlightRecordSize);
            // Copy first, then empty the old slot: a crash between leaves an exact copy.
            if (!m_writer.write(m_data, Logbook::slotOffset(std::uint16_t(hole)),
                                QByteArray(slotPtr(hole), kFlightRecordSize), Logbook::kDataFile))
                return cancel();
            std::memset(slotMut(from), 0, 2);
            if (!m_writer.write(m_data, Logbook::slotOffset(std::uint16_t(from)), QByteArray(2, '\0'),
                                Logbook::kDataFile))
                return cancel();
            for (NewStart& m : moved)
                if (m.slot == from) m.slot = hole;
            std::replace(kept.begin(), kept.end(), from, hole);
            filled[std::size_t(hole)] = true;
            ++moves;
        }
        notes << QStringLiteral("%1 Lücke(n) in der Hauptdatei geschlossen.").arg(moves);
    }

    std::vector<IndexEntry> entries;
    entries.reserve(std::size_t(n));
    if (plain || (!keysChanged && n == int(occupied.size()) && kept.size() == occupied.size() &&
                  std::equal(kept.begin(), kept.end(), occupied.begin(),
                             [](int s, std::uint64_t v) { return s == int(v & 0xFFFF); }))) {
        // Nothing was mended: the sorted keys give the entries directly.
        entries.resize(occupied.size());
        for (std::size_t i = 0; i < occupied.size(); ++i) {
            const std::uint64_t v = occupied[i];
            entries[i] = IndexEntry{std::uint16_t(v >> 32), std::uint16_t(v >> 16), std::uint16_t(v), -1};
        }
    } else {
        for (int s : kept) {
            const char* p = slotPtr(s);
            entries.push_back(IndexEntry{slotkey::date(p), slotkey::atd(p), std::uint16_t(s), -1});
        }
        std::sort(entries.begin(), entries.end(),
                  [](const IndexEntry& a, const IndexEntry& b) { return a.key() < b.key(); });
    }
    // For one key the later record counts; earlier ones and those of no flight are left over.
    std::vector<LiveText> orphans;
    // Every flight in its own slot from 0 on, with a start of its own, and each text in the place
    // of its flight's slot: the text of each is known without the sort, and none is left over.
    const bool pairedBySlot = plain && textsFollowSlots(live, slotKeys, entries.size());
    if (pairedBySlot) {
        for (IndexEntry& e : entries) e.StrPos = std::int32_t(live[e.RecNo] & 0xFFFFFFFF);
        live.clear();
    } else if (!std::is_sorted(live.begin(), live.end())) {
        // Stable: for one key the records stay in file order.
        radixSort(live, 32, 64);
    }
    std::size_t li = 0;
    for (IndexEntry& e : entries) {
        const std::uint64_t key = e.key();
        for (; li < live.size() && (live[li] >> 32) < key; ++li)
            orphans.push_back({std::uint32_t(live[li] >> 32), std::int32_t(live[li] & 0xFFFFFFFF)});
        for (; li < live.size() && (live[li] >> 32) == key; ++li) {
            if (e.StrPos >= 0) orphans.push_back({std::uint32_t(key), e.StrPos});
            e.StrPos = std::int32_t(live[li] & 0xFFFFFFFF);
        }
    }
    for (; li < live.size(); ++li)
        orphans.push_back({std::uint32_t(live[li] >> 32), std::int32_t(live[li] & 0xFFFFFFFF)});
    // A flight whose start was moved takes a left-over record of its old start, re-keyed.
    for (const NewStart& m : moved) {
        auto e = std::find_if(entries.begin(), entries.end(),
                              [s = m.slot](const IndexEntry& x) { return x.RecNo == s; });
        auto o = std::find_if(orphans.rbegin(), orphans.rend(),
                              [k = m.oldKey](const LiveText& t) { return t.key == k; });
        if (e == entries.end() || o == orphans.rend()) continue;
        e->StrPos = o->offset;
        orphans.erase(std::next(o).base());
        if (!m_writer.write(m_strings, e->StrPos + StringRecord::kDateOffset,
                            StringRecord::keyBytes(e->key()), Logbook::kStringFile))
            return cancel();
    }
    // The texts the index file names for each slot, for flights no live record of their key fits;
    // made at the first such flight, as are the records taken: a sound logbook has none.
    std::vector<const IndexEntry*> namedBySlot;
    std::vector<IndexEntry> namedEntries;
    std::vector<std::int32_t> taken;
    int withoutText = 0;
    QStringList damagedText;
    for (IndexEntry& e : entries) {
        if (e.StrPos >= 0) continue;
        if (namedBySlot.empty()) {
            namedBySlot.assign(std::size_t(std::max<qsizetype>(slotCount, 1)), nullptr);
            if (atOpening && onDisk)
                namedEntries = onDisk->entries();
            else if (!atOpening)
                namedEntries = hint.toVector();
            for (const IndexEntry& x : namedEntries)
                if (x.RecNo < slotCount) namedBySlot[x.RecNo] = &x;
            for (const IndexEntry& t : entries)
                if (t.StrPos >= 0) taken.push_back(t.StrPos);
            std::sort(taken.begin(), taken.end());
        }
        const IndexEntry* x = namedBySlot[e.RecNo];
        const bool free = x && x->StrPos >= 0 && x->StrPos < size &&
                          !std::binary_search(taken.begin(), taken.end(), x->StrPos);
        // At opening a flight whose texts the index file names keeps them, damaged as they may be:
        // empty texts in their place would be written over what a repair might still read.
        const int known = atOpening && onDisk ? onDisk->PositionOf(e.Date, e.Atd) : 0;
        if (known != 0 && onDisk->StrPosAt(known) >= 0 && onDisk->StrPosAt(known) < size) {
            e.StrPos = onDisk->StrPosAt(known);
            damagedText << msg::flightStart(e.key());
            continue;
        }
        if (atOpening && free) {
            e.StrPos = x->StrPos;
            taken.insert(std::upper_bound(taken.begin(), taken.end(), e.StrPos), e.StrPos);
            damagedText << msg::flightStart(e.key());
            continue;
        }
        // At the user's repair, slot and index entry agree against the key of the texts the entry
        // names: the texts get the flight's key again.
        auto orphan = std::find_if(orphans.begin(), orphans.end(),
                                   [&](const LiveText& t) { return x && t.offset == x->StrPos; });
        if (!atOpening && free && x->key() == e.key() && orphan != orphans.end() &&
            StringRecord::hasHeaderAt(strings.bytes(), x->StrPos)) {
            if (!m_writer.write(m_strings, x->StrPos + StringRecord::kDateOffset,
                                StringRecord::keyBytes(e.key()), Logbook::kStringFile))
                return cancel();
            e.StrPos = x->StrPos;
            orphans.erase(orphan);
            notes << QStringLiteral(
                         "Routing und Kommentar des Fluges vom %1 trugen einen beschädigten "
                         "Schlüssel; sie gehören wieder zum Flug.")
                         .arg(msg::flightStart(e.key()));
            continue;
        }
        StringRecord empty;
        empty.Date = e.Date;
        empty.Atd = e.Atd;
        qint64 offset = 0;
        if (!m_writer.appendText(empty, &offset)) return cancel();
        e.StrPos = std::int32_t(offset);
        ++withoutText;
    }
    if (withoutText > 0)
        notes << QStringLiteral("%1 Flug/Flüge ohne Routing und Kommentar gefunden; leere Texte angelegt.")
                     .arg(withoutText);
    if (!damagedText.isEmpty())
        notes << QStringLiteral(
                     "Routing und Kommentar passen nicht zum Flug vom %1; sie bleiben unverändert, bis "
                     "\"Index neu\" sie dem Flug wieder zuordnet oder leere Texte anlegt.")
                     .arg(damagedText.join(QStringLiteral(", ")));

    // Live records that no flight took (an add or change cut short, a damaged flight key) are
    // retired, so that each flight keeps exactly one live record and none is left without a flight.
    int retired = 0;
    std::vector<std::int32_t> keepTexts;  // the texts of flights the index file names stay for a repair
    if (onDisk && !orphans.empty())
        for (const IndexEntry& e : onDisk->entries()) keepTexts.push_back(e.StrPos);
    std::sort(keepTexts.begin(), keepTexts.end());
    for (const LiveText& t : orphans) {
        if (std::binary_search(keepTexts.begin(), keepTexts.end(), t.offset)) continue;
        // Only where the record's header is intact, so the key bytes are where they are written.
        if (!StringRecord::hasHeaderAt(strings.bytes(), t.offset, t.key)) continue;
        if (!m_writer.write(m_strings, t.offset + StringRecord::kDateOffset, StringRecord::keyBytes(0),
                            Logbook::kStringFile))
            return cancel();
        ++retired;
    }
    if (retired > 0)
        notes << QStringLiteral("%1 Routing- und Kommentareintrag/-einträge ohne Flug als ungültig markiert.")
                     .arg(retired);

    m_entries = std::move(entries);
    m_damagedSlot = damagedSlot;
    progress.setValue(2 * slotCount);
    return Outcome::Done;
}

}  // namespace velmarsk
