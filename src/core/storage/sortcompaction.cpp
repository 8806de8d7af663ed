// Sorting Flug.dat into date order and compacting Flug.str and the names table.
//
// The new files are built in memory and written under work names; only when all four are on the
// disk are they renamed into place. Before that the folder holds the old logbook, after it the new
// one. Backups of the four files are taken first and a flag in the settings records that a sort is
// under way, so that a start after a crash can tell the three states apart: the old logbook
// (nothing to undo), the new one (the user may go back to the backups), or a mix of both while the
// renames ran (the backups are put back without asking).
#include "storage/sortcompaction.h"

#include "settings/settings.h"
#include "storage/fileheader.h"
#include "storage/indexwalk.h"
#include "storage/logbook.h"
#include "storage/messages.h"
#include "storage/nametable.h"
#include "storage/savefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <cstring>
#include <functional>
#include <vector>

namespace velmarsk {
namespace {

constexpr int kPollEvery = 256;

// The four files of a sort with their work names, in the order they are put in place.
struct Piece {
    const char* file;
    const char* work;
};
constexpr Piece kPieces[] = {{Logbook::kNamesFile, "Flug.nam.ord"},
                             {Logbook::kStringFile, Logbook::kSortWorkFile},
                             {Logbook::kDataFile, "Flug.dat.ord"},
                             {Logbook::kIndexFile, "Flug.idx.ord"}};

}  // namespace

bool SortCompaction::setFlag(bool on) {
    try {
        m_settings.writeTruth(setting::MISC::ORDNEN, on);
        return true;
    } catch (const SettingsWriteError& e) {
        m_folder.fail(msg::fileError(), e.message(), Interaction::Icon::Error);
        return false;
    }
}

bool SortCompaction::backup() {
    for (const Piece& p : kPieces) {
        QString error;
        if (!copyFileAtomically(m_folder.filePath(p.file), m_folder.backupPath(p.file), &error)) {
            m_folder.fail(msg::fileError(),
                          QStringLiteral("Die Sicherungskopie %1 kann nicht angelegt werden.\n%2")
                              .arg(QDir::toNativeSeparators(m_folder.backupPath(p.file)), error),
                          Interaction::Icon::Error);
            return false;
        }
    }
    return true;
}

void SortCompaction::deleteBackups() {
    for (const Piece& p : kPieces) QFile::remove(m_folder.backupPath(p.file));
}

bool SortCompaction::workLeft() const {
    for (const Piece& p : kPieces)
        if (QFileInfo::exists(m_folder.filePath(p.work))) return true;
    return false;
}

void SortCompaction::removeWork() const {
    for (const Piece& p : kPieces) QFile::remove(m_folder.filePath(p.work));
}

bool SortCompaction::putInPlace(const QList<QByteArray>& contents) {
    QString error;
    for (qsizetype i = 0; i < contents.size(); ++i) {
        if (!writeFileSynced(m_folder.filePath(kPieces[i].work), contents[i], &error)) {
            removeWork();
            m_folder.failedWrite(kPieces[i].work, error);
            return false;
        }
    }
    syncFolder(m_folder.dir());
    for (const Piece& p : kPieces) {
        if (!renameOver(m_folder.filePath(p.work), m_folder.filePath(p.file), &error)) {
            m_folder.failedWrite(p.file, error);
            return false;
        }
    }
    syncFolder(m_folder.dir());
    return true;
}

QString SortCompaction::backupSetProblem() const {
    QList<QByteArray> files;
    for (const Piece& p : kPieces) {
        QByteArray data;
        QString error;
        if (!readWholeFile(m_folder.backupPath(p.file), &data, &error))
            return QStringLiteral("%1 fehlt oder ist nicht lesbar (%2).")
                .arg(QDir::toNativeSeparators(m_folder.backupPath(p.file)), error);
        files << data;
    }
    const QByteArray& dat = files[2];
    const QString datName = QDir::toNativeSeparators(m_folder.backupPath(Logbook::kDataFile));
    if (fileheader::read(dat.left(fileheader::kSize)).version != 113 || dat.size() < Logbook::kFirstSlotPos ||
        (dat.size() - Logbook::kFirstSlotPos) % kFlightRecordSize != 0)
        return QStringLiteral("%1 ist keine vollständige Hauptdatei.").arg(datName);
    FlightIndex index;
    if (index.parse(files[3]) != FlightIndex::ParseResult::Ok)
        return QStringLiteral("%1 ist nicht lesbar.")
            .arg(QDir::toNativeSeparators(m_folder.backupPath(Logbook::kIndexFile)));
    const QString problem = indexProblem(index.entries(), QByteArrayView(dat).sliced(Logbook::kFirstSlotPos),
                                         QByteArrayView(files[1]));
    return problem.isEmpty() ? QString()
                             : QStringLiteral("Die Sicherungskopien passen nicht zueinander: ") + problem;
}

bool SortCompaction::restoreBackupSet() {
    const QString problem = backupSetProblem();
    if (!problem.isEmpty()) {
        m_folder.fail(msg::fileError(),
                      QStringLiteral("Die Sicherungskopien werden nicht zurückgeholt: %1\n"
                                     "Die Dateien des Flugbuchs bleiben unverändert.")
                          .arg(problem),
                      Interaction::Icon::Error);
        return false;
    }
    QList<QByteArray> contents;
    for (const Piece& p : kPieces) {
        QByteArray data;
        QString error;
        if (!readWholeFile(m_folder.backupPath(p.file), &data, &error)) {
            m_folder.fail(msg::fileError(),
                          QStringLiteral("Die Sicherungskopie %1 kann nicht gelesen werden: %2")
                              .arg(QDir::toNativeSeparators(m_folder.backupPath(p.file)), error),
                          Interaction::Icon::Error);
            return false;
        }
        contents << data;
    }
    return putInPlace(contents);
}

bool SortCompaction::recoverInterrupted(const std::function<void()>& closeFiles) {
    using Icon = Interaction::Icon;
    if (!m_settings.truth(setting::MISC::ORDNEN)) {
        removeWork();  // left by a sort that failed before it set the flag
        return true;
    }
    // Which state did the sort leave? The files as they were, the new files, or a mix of both.
    bool changed = false;
    for (const Piece& p : kPieces) {
        QByteArray current, backup;
        if (!readWholeFile(m_folder.filePath(p.file), &current) ||
            !readWholeFile(m_folder.backupPath(p.file), &backup) || current != backup)
            changed = true;
    }
    bool restore = false;
    if (!changed) {
        removeWork();
        m_folder.ui().tell(
            msg::sortCaption(),
            QStringLiteral("Das Ordnen der Datei wurde nicht beendet; das Flugbuch ist unverändert."),
            Icon::Information);
        deleteBackups();
    } else if (workLeft()) {
        // Cut short while the new files were put in place: they are no whole logbook.
        m_folder.ui().tell(
            msg::sortCaption(),
            QStringLiteral("Das Ordnen der Datei wurde unterbrochen, als die neuen Dateien eingesetzt "
                           "wurden. Die ursprünglichen Dateien werden wiederhergestellt."),
            Icon::Warning);
        restore = true;
    } else {
        restore = m_folder.ui().confirm(Interaction::Question::InterruptedSort, msg::sortCaption(),
                                        msg::interruptedSort(), Icon::Warning);
    }
    if (restore) {
        closeFiles();
        if (!restoreBackupSet()) {
            // A mix of old and new files must not be opened; the backups stay for another try.
            if (workLeft()) return false;
        } else {
            deleteBackups();
        }
    }
    removeWork();
    return setFlag(false);
}

bool SortCompaction::build(bool full, Progress& progress, const NameTable& names, FlightIndex& index,
                           QByteArray& slotData, const QByteArray& strings, QByteArray* newStrings,
                           QStringList* newNames, SortResult* result) {
    *newNames = names.all();
    if (full && !mainSort(progress, index, slotData, &result->swaps)) return false;
    if (!stringCompact(progress, index, strings, newStrings, &result->bytesGained)) return false;
    return !full || nameCompact(progress, names, index, slotData, newNames, &result->namesRemoved);
}

bool SortCompaction::mainSort(Progress& progress, FlightIndex& index, QByteArray& slotData, int* swaps) {
    const int n = index.FlightCount();
    progress.phaseStarted(1);
    progress.setMaximum(n);
    std::vector<int> positionOfSlot(std::size_t(n), 0);
    for (int p = 1; p <= n; ++p) positionOfSlot[index.RecNoAt(p)] = p;
    *swaps = 0;
    char buffer[kFlightRecordSize];
    for (int p = 1; p <= n; ++p) {
        const std::uint16_t slot = index.RecNoAt(p);
        if (slot != p - 1) {
            const int e = positionOfSlot[std::size_t(p - 1)];
            char* a = slotData.data() + qsizetype(slot) * kFlightRecordSize;
            char* b = slotData.data() + qsizetype(p - 1) * kFlightRecordSize;
            std::memcpy(buffer, a, kFlightRecordSize);
            std::memcpy(a, b, kFlightRecordSize);
            std::memcpy(b, buffer, kFlightRecordSize);
            index.SwapRecNo(p, e);
            positionOfSlot[slot] = e;
            positionOfSlot[std::size_t(p - 1)] = p;
            ++*swaps;
        }
        if (p % kPollEvery == 0 || p == n) {
            progress.setValue(p);
            if (progress.cancelRequested()) return false;
        }
    }
    progress.phaseFinished(1, *swaps);
    return true;
}

bool SortCompaction::stringCompact(Progress& progress, FlightIndex& index, const QByteArray& old,
                                   QByteArray* out, qint64* gained) {
    const int n = index.FlightCount();
    progress.phaseStarted(2);
    progress.setMaximum(n);
    out->clear();
    out->reserve(old.size());
    std::vector<std::int32_t> newPos(std::size_t(n) + 1, 0);
    for (int p = 1; p <= n; ++p) {
        const IndexEntry& e = index.EntryAt(p);
        StringRecord r;
        if (e.StrPos >= 0 && e.StrPos < old.size())
            StringRecord::parse(QByteArrayView(old).sliced(e.StrPos), r);
        // Written with its flight's key, so a record damaged on disk comes out whole.
        r.Tag = QString::fromLatin1(StringRecord::kTag);
        r.Date = e.Date;
        r.Atd = e.Atd;
        newPos[std::size_t(p)] = std::int32_t(out->size());
        out->append(r.toBytes().value_or(QByteArray()));
        if (p % kPollEvery == 0 || p == n) {
            progress.setValue(p);
            if (progress.cancelRequested()) return false;
        }
    }
    for (int p = 1; p <= n; ++p) index.SetStrPos(p, newPos[std::size_t(p)]);
    *gained = old.size() - out->size();
    progress.setValue(n);
    progress.phaseFinished(2, *gained);
    return true;
}

bool SortCompaction::nameCompact(Progress& progress, const NameTable& names, const FlightIndex& index,
                                 QByteArray& slotData, QStringList* newNames, int* removed) {
    const int n = index.FlightCount();
    progress.phaseStarted(3);
    progress.setMaximum(n);
    QStringList compact;
    QHash<QString, NameRef> refs;
    // Each reference's new value, found once: a logbook uses few names for many flights.
    std::vector<std::int32_t> known(std::size_t(1) << 16, -1);
    auto remap = [&](NameRef& ref) {
        std::int32_t& to = known[std::uint16_t(ref)];
        if (to < 0) {
            const QString text = names.NameAt(ref);
            auto it = refs.constFind(text);
            if (it == refs.cend()) {
                it = refs.insert(text, NameRef(compact.size()));
                compact.append(text);
            }
            to = *it;
        }
        ref = NameRef(to);
    };
    for (int p = 1; p <= n; ++p) {
        char* slot = slotData.data() + qsizetype(index.RecNoAt(p)) * kFlightRecordSize;
        FlightRecord r = FlightRecord::fromBytes(slot);
        for (int k = 0; k < kCrewSlots; ++k) {
            remap(r.Duty[std::size_t(k)]);
            remap(r.Name[std::size_t(k)]);
        }
        remap(r.Aircraft);
        remap(r.Callsign);
        remap(r.Registration);
        remap(r.Tctp);
        r.toBytes(slot);
        if (p % kPollEvery == 0 || p == n) {
            progress.setValue(p);
            if (progress.cancelRequested()) return false;
        }
    }
    *removed = names.NameCount() - int(compact.size());
    *newNames = compact;
    progress.phaseFinished(3, *removed);
    return true;
}

}  // namespace velmarsk
