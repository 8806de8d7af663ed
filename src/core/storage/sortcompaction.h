#pragma once

#include "storage/flightindex.h"
#include "storage/interaction.h"
#include "storage/logbookfolder.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace velmarsk {

class NameTable;
class Settings;

struct SortResult {
    bool completed = false;  // false when cancelled (files restored) or failed
    int swaps = 0;
    qint64 bytesGained = 0;
    int namesRemoved = 0;
};

// Sorting Flug.dat into date order and compacting Flug.str and the names table. It works on the
// folder, never on the open files: the new files are made in memory and put in place together, with
// backups taken first and a flag in the settings that tells a start after a crash which state the
// folder is in. Failures are recorded in the folder.
class SortCompaction {
public:
    SortCompaction(LogbookFolder& folder, Settings& settings) : m_folder(folder), m_settings(settings) {}

    // The new files made from copies in memory: slotData (the slots of Flug.dat, whole ones only)
    // in date order when full, strings (Flug.str) into newStrings and names into newNames with what
    // no flight uses left out when full; index follows. False when cancelled.
    static bool build(bool full, Progress& progress, const NameTable& names, FlightIndex& index,
                      QByteArray& slotData, const QByteArray& strings, QByteArray* newStrings,
                      QStringList* newNames, SortResult* result);

    // Copies of the four files beside them ("_Flug.dat", ...).
    bool backup();
    void deleteBackups();
    // Records in the settings that a sort is under way.
    bool setFlag(bool on);
    // Writes Flug.nam, Flug.str, Flug.dat and Flug.idx (in this order) under work names and then
    // renames them into place; the files must be closed.
    bool putInPlace(const QList<QByteArray>& contents);
    // The backups put in place the same way; false (why recorded) when they are no whole logbook.
    bool restoreBackupSet();
    void removeWork() const;
    // At a start: puts right what a sort cut short left, asking the user where the new files are
    // whole. closeFiles runs before any backup is put back. False when the folder must not be
    // opened (a mix of old and new files the backups could not replace).
    bool recoverInterrupted(const std::function<void()>& closeFiles);

private:
    bool workLeft() const;
    // Empty when the four backups form a whole logbook, else what is wrong with them.
    QString backupSetProblem() const;
    static bool mainSort(Progress& progress, FlightIndex& index, QByteArray& slotData, int* swaps);
    static bool stringCompact(Progress& progress, FlightIndex& index, const QByteArray& strings,
                              QByteArray* out, qint64* gained);
    static bool nameCompact(Progress& progress, const NameTable& names, const FlightIndex& index,
                            QByteArray& slotData, QStringList* newNames, int* removed);

    LogbookFolder& m_folder;
    Settings& m_settings;
};

}  // namespace velmarsk
