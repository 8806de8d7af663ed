#pragma once

#include "storage/flightindex.h"
#include "storage/flightrecord.h"
#include "storage/stringrecord.h"

#include <QByteArrayView>
#include <QString>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace velmarsk {

// What can be wrong between the index and the slots and text records it describes.
enum class IndexFault {
    FlightCount,  // the slots hold another number of flights than the index names
    NoDate,       // an entry without a date
    OutOfOrder,   // an entry not after the one before it by date and start
    SlotOutside,  // an entry's slot lies beyond the flights or the file
    SlotReused,   // an entry's slot is another entry's too
    SlotKey,      // an entry's slot holds another date or start
    TextKey,      // an entry's text record is missing or holds another date or start
};

struct IndexFinding {
    IndexFault fault;
    std::size_t entry;  // the entry's place in the index; 0 for FlightCount
    int occupied;       // the flights the slots hold
};

// The one walk of the index against the slots of Flug.dat (slotData, from the first slot on) and
// Flug.str (strings), for the check, for opening and for the sort: the count first, then entry by
// entry in index order. visit(finding) returns false to end the walk. onSlot(entry, slot) runs for
// each entry whose slot lies among the flights, between the checks of its slot and of its texts.
// A damaged tag is no fault here: the record is read and mended by the string compaction.
template <typename Visit, typename OnSlot>
void walkIndex(const std::vector<IndexEntry>& entries, QByteArrayView slotData, QByteArrayView strings,
               Visit&& visit, OnSlot&& onSlot) {
    const std::size_t count = entries.size();
    const auto slotCount = std::size_t(slotData.size() / kFlightRecordSize);
    auto slotAt = [&](std::size_t s) { return slotData.data() + qsizetype(s) * kFlightRecordSize; };
    int occupied = 0;
    for (std::size_t s = 0; s < slotCount; ++s)
        if (slotkey::date(slotAt(s)) != 0) ++occupied;
    if (std::size_t(occupied) != count && !visit(IndexFinding{IndexFault::FlightCount, 0, occupied})) return;
    std::vector<bool> used(std::max(slotCount, count), false);
    for (std::size_t i = 0; i < count; ++i) {
        const IndexEntry& e = entries[i];
        auto fault = [&](IndexFault f) { return visit(IndexFinding{f, i, occupied}); };
        if (e.Date == 0 && !fault(IndexFault::NoDate)) return;
        if (i > 0 && entries[i - 1].key() >= e.key() && !fault(IndexFault::OutOfOrder)) return;
        if (e.RecNo >= slotCount || e.RecNo >= count) {
            if (!fault(IndexFault::SlotOutside)) return;
            continue;
        }
        if (used[e.RecNo] && !fault(IndexFault::SlotReused)) return;
        used[e.RecNo] = true;
        const char* slot = slotAt(e.RecNo);
        if (slotkey::of(slot) != e.key() && !fault(IndexFault::SlotKey)) return;
        onSlot(i, slot);
        const qsizetype sp = e.StrPos;
        if ((sp < 0 || sp + StringRecord::kHeaderSize > strings.size() ||
             StringRecord::keyAt(strings, sp) != e.key()) &&
            !fault(IndexFault::TextKey))
            return;
    }
}

// Empty when the index entries fit the slots and the string records, else what does not fit.
// The entries named in damaged (ascending) may disagree with their slot's date and start.
QString indexProblem(const std::vector<IndexEntry>& entries, QByteArrayView slotData, QByteArrayView strings,
                     const std::vector<std::size_t>* damaged = nullptr);
// The entries (ascending) whose slot holds another date or start than the entry and its own
// texts agree on, where no change cut short explains it: the slot is damaged.
// slotKeys holds each slot's date and start (as IndexEntry::key()); strings gives the bytes of
// Flug.str, asked for only when a slot disagrees with its entry.
std::vector<std::size_t> damagedSlots(const std::vector<IndexEntry>& entries,
                                      const std::vector<std::uint32_t>& slotKeys,
                                      const std::function<QByteArrayView()>& strings);
// The date and start of each whole slot of slotData, as IndexEntry::key().
std::vector<std::uint32_t> slotKeysOf(QByteArrayView slotData);

}  // namespace velmarsk
