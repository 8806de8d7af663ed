// A read-only check of every rule that ties Flug.dat, Flug.str, Flug.idx and Flug.nam together.
#include "storage/logbookcheck.h"

#include "storage/bytes.h"
#include "storage/indexwalk.h"
#include "storage/logbook.h"
#include "storage/messages.h"
#include "storage/savefile.h"

#include <QFile>
#include <QHash>
#include <algorithm>
#include <cstring>
#include <vector>

namespace velmarsk {

QStringList LogbookCheck::run() {
    QStringList problems;
    auto report = [&](const QString& p) {
        if (problems.size() < kMaxListed) problems << p;
    };

    // A file that cannot be read is reported as such, not as the damage its garbage would show.
    auto unreadable = [&](const char* name, const QString& reason) {
        report(msg::cannotRead(QString::fromLatin1(name), reason));
    };
    auto readFrom = [&](QFile& file, qint64 offset, const char* name, QByteArray* out) {
        out->resize(std::max<qint64>(0, file.size() - offset));
        QString reason;
        if (readExactly(file, offset, out->data(), out->size(), &reason)) return true;
        unreadable(name, reason);
        return false;
    };
    QByteArray slotData;
    if (!readFrom(m_data, Logbook::kFirstSlotPos, Logbook::kDataFile, &slotData)) return problems;
    const qsizetype slotCount = slotData.size() / kFlightRecordSize;
    if (slotData.size() % kFlightRecordSize != 0)
        report(QStringLiteral("Flug.dat: unvollständiger Datensatz am Dateiende (%1 Byte).")
                   .arg(slotData.size() % kFlightRecordSize));
    auto slotPtr = [&](qsizetype s) { return slotData.constData() + s * kFlightRecordSize; };

    // The index on disk, which is what a later start relies on.
    QFile idxFile(m_folder.filePath(Logbook::kIndexFile));
    FlightIndex disk;
    QByteArray idxBytes;
    if (!idxFile.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        report(QStringLiteral("Flug.idx fehlt."));
    } else if (readFrom(idxFile, 0, Logbook::kIndexFile, &idxBytes)) {
        if (disk.parse(idxBytes) != FlightIndex::ParseResult::Ok)
            report(QStringLiteral("Flug.idx ist nicht lesbar."));
        else if (!(disk.entries() == m_index.entries()))
            report(QStringLiteral("Flug.idx stimmt nicht mit dem Index im Speicher überein."));
    }

    const auto entries = m_index.entries();
    const int count = int(entries.size());
    for (qsizetype s = count; s < slotCount; ++s)
        if (slotkey::date(slotPtr(s)) != 0)
            report(QStringLiteral("Flug.dat: Platz %1 hinter dem letzten Flug ist belegt.").arg(s));

    QByteArray strings(std::max<qint64>(0, m_strings.size()), Qt::Uninitialized);
    QString stringsError;
    const bool stringsRead = readExactly(m_strings, 0, strings.data(), strings.size(), &stringsError);
    QHash<std::uint32_t, int> flightKeys;
    for (int i = 0; i < count; ++i) flightKeys.insert(entries[std::size_t(i)].key(), i + 1);
    // Without Flug.str only the count is compared.
    walkIndex(
        entries, slotData, strings,
        [&](const IndexFinding& f) {
            if (!stringsRead && f.fault != IndexFault::FlightCount) return false;
            const int position = int(f.entry) + 1;
            const std::uint16_t slot = entries[f.entry].RecNo;
            switch (f.fault) {
                case IndexFault::FlightCount:
                    report(QStringLiteral("Flug.dat enthält %1 Flüge, der Index %2.")
                               .arg(f.occupied)
                               .arg(count));
                    break;
                case IndexFault::NoDate:
                    report(QStringLiteral("Index: Position %1 hat kein Datum.").arg(position));
                    break;
                case IndexFault::OutOfOrder:
                    report(QStringLiteral("Index: Position %1 ist nicht nach Datum und Startzeit geordnet.")
                               .arg(position));
                    break;
                case IndexFault::SlotOutside:
                    report(QStringLiteral("Index: Position %1 verweist auf Platz %2 außerhalb der Flüge.")
                               .arg(position)
                               .arg(slot));
                    break;
                case IndexFault::SlotReused:
                    report(QStringLiteral("Index: Platz %1 wird mehrfach benutzt.").arg(slot));
                    break;
                case IndexFault::SlotKey:
                    report(QStringLiteral("Index: Position %1 passt nicht zu Platz %2 in Flug.dat.")
                               .arg(position)
                               .arg(slot));
                    break;
                case IndexFault::TextKey:
                    report(QStringLiteral(
                               "Index: Position %1 verweist auf keinen passenden Eintrag in Flug.str.")
                               .arg(position));
                    break;
            }
            return true;
        },
        [&](std::size_t entry, const char* slot) {
            if (!stringsRead) return;
            const FlightRecord r = FlightRecord::fromBytes(slot);
            bool refsOk = m_names.contains(r.Aircraft) && m_names.contains(r.Callsign) &&
                          m_names.contains(r.Registration) && m_names.contains(r.Tctp);
            for (int k = 0; k < kCrewSlots; ++k)
                refsOk = refsOk && m_names.contains(r.Duty[std::size_t(k)]) &&
                         m_names.contains(r.Name[std::size_t(k)]);
            if (!refsOk)
                report(QStringLiteral("Flug.dat: Platz %1 verweist auf einen Namen außerhalb von Flug.nam.")
                           .arg(entries[entry].RecNo));
        });
    if (!stringsRead) {
        unreadable(Logbook::kStringFile, stringsError);
        return problems;
    }

    // Every flight has exactly one live string record.
    QHash<std::uint32_t, int> liveCount;
    qsizetype pos = 0;
    while (pos < strings.size()) {
        StringRecord r;
        const qsizetype len = StringRecord::parse(QByteArrayView(strings).sliced(pos), r);
        if (!r.hasValidTag())
            report(QStringLiteral("Flug.str: Eintrag bei Byte %1 ohne Kennung \"TOlm\".").arg(pos));
        if (r.isLive()) {
            const std::uint32_t key = (std::uint32_t(r.Date) << 16) | r.Atd;
            if (!flightKeys.contains(key))
                report(QStringLiteral("Flug.str: Eintrag bei Byte %1 gehört zu keinem Flug.").arg(pos));
            ++liveCount[key];
        }
        pos += std::max<qsizetype>(len, 1);
    }
    for (auto it = flightKeys.cbegin(); it != flightKeys.cend(); ++it) {
        const int n = liveCount.value(it.key());
        if (n != 1)
            report(QStringLiteral("Flug.str: Position %1 hat %2 gültige Einträge statt einem.")
                       .arg(it.value())
                       .arg(n));
    }
    if (m_names.damagedLine() >= 0)
        report(QStringLiteral("Flug.nam: Zeile %1 enthält Zeichen, die kein Name enthalten kann.")
                   .arg(m_names.damagedLine() + 1));
    if (m_names.cutShort()) report(QStringLiteral("Flug.nam endet mitten in einer Zeile."));
    if (m_names.NameCount() > NameTable::kMaxNames)
        report(QStringLiteral("Flug.nam hat mehr als %1 Einträge.").arg(NameTable::kMaxNames));
    return problems;
}

}  // namespace velmarsk
