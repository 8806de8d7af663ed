#include "storage/indexwalk.h"

#include <QHash>
#include <algorithm>

namespace velmarsk {

QString indexProblem(const std::vector<IndexEntry>& entries, QByteArrayView slotData, QByteArrayView strings,
                     const std::vector<std::size_t>* damaged) {
    QString problem;
    walkIndex(
        entries, slotData, strings,
        [&](const IndexFinding& f) {
            switch (f.fault) {
                case IndexFault::FlightCount:
                    problem = QStringLiteral("Die Indexdatei nennt %1 Flüge, die Hauptdatei enthält %2.")
                                  .arg(entries.size())
                                  .arg(f.occupied);
                    break;
                case IndexFault::SlotKey:
                    if (damaged && std::binary_search(damaged->begin(), damaged->end(), f.entry)) return true;
                    problem = QStringLiteral("Die Indexdatei passt nicht zur Hauptdatei.");
                    break;
                case IndexFault::TextKey:
                    problem = QStringLiteral("Die Indexdatei passt nicht zur Stringdatei.");
                    break;
                default:
                    problem = QStringLiteral("Die Indexdatei ist nicht in Ordnung.");
            }
            return false;
        },
        [](std::size_t, const char*) {});
    return problem;
}

std::vector<std::uint32_t> slotKeysOf(QByteArrayView slotData) {
    std::vector<std::uint32_t> keys(std::size_t(slotData.size() / kFlightRecordSize));
    for (std::size_t s = 0; s < keys.size(); ++s) {
        keys[s] = slotkey::of(slotData.data() + qsizetype(s) * kFlightRecordSize);
    }
    return keys;
}

std::vector<std::size_t> damagedSlots(const std::vector<IndexEntry>& entries,
                                      const std::vector<std::uint32_t>& slotKeys,
                                      const std::function<QByteArrayView()>& stringBytes) {
    std::vector<std::size_t> damaged;
    const auto slotCount = qsizetype(slotKeys.size());
    // Made at the first slot that disagrees with its entry: a sound logbook has none.
    std::vector<std::uint32_t> entryKeys;
    auto isEntryKey = [&](std::uint32_t key) {
        if (entryKeys.empty()) {
            entryKeys.reserve(entries.size());
            for (const IndexEntry& e : entries) entryKeys.push_back(e.key());
            std::sort(entryKeys.begin(), entryKeys.end());
        }
        return std::binary_search(entryKeys.begin(), entryKeys.end(), key);
    };
    QByteArrayView strings;
    bool stringsRead = false;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const IndexEntry& e = entries[i];
        if (e.RecNo >= slotCount) continue;
        const std::uint32_t slotKey = slotKeys[e.RecNo];
        // An empty slot is left to the rebuild, which keeps it out of the way (see RebuildIndex).
        if (slotKey == e.key() || (slotKey >> 16) == 0 || e.Date == 0) continue;
        if (!stringsRead) {
            strings = stringBytes();
            stringsRead = true;
        }
        const qsizetype sp = e.StrPos;
        if (!StringRecord::hasHeaderAt(strings, sp, e.key())) continue;
        // A delete cut short leaves the moved flight's key, which its own entry still names; a change
        // of date or start cut short has stored the new texts, with the slot's key, before the slot.
        if (isEntryKey(slotKey)) continue;
        if (strings.indexOf(StringRecord::header(slotKey)) >= 0) continue;
        damaged.push_back(i);
    }
    return damaged;
}

}  // namespace velmarsk
