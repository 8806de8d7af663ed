#pragma once

#include "storage/flightindex.h"
#include "storage/interaction.h"
#include "storage/logbookfolder.h"
#include "storage/stringrecord.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

namespace velmarsk {

// Makes the flight index anew from Flug.dat and Flug.str, mending what a crash or another program
// left out of step there. It reads the open files and changes them only through its Writer; the
// logbook that owns them takes the new index, saves it and tells the notes.
class IndexRebuild {
public:
    // The writes a rebuild makes to the open files, each recorded in the folder when it fails.
    class Writer {
    public:
        virtual ~Writer() = default;
        virtual bool write(QFile& file, qint64 offset, const QByteArray& data, const char* name) = 0;
        virtual bool resize(QFile& file, qint64 size, const char* name) = 0;
        // Appends a text record to Flug.str: its offset there.
        virtual bool appendText(StringRecord& record, qint64* offset) = 0;
    };

    enum class Outcome {
        Done,
        Failed,     // the files cannot be read in full (nothing is mended then), or the cut slot not dropped
        Cancelled,  // stopped, or a mend could not be written: no index is left
        Declined,   // at opening the user kept two flights with one start as they are; nothing written
    };

    IndexRebuild(LogbookFolder& folder, QFile& data, QFile& strings, Writer& writer)
        : m_folder(folder), m_data(data), m_strings(strings), m_writer(writer) {}

    // At opening, onDisk is the index file as read: slots and texts it names are never given up.
    // atOpening asks the user before two flights with one start are told apart by a new start;
    // otherwise, as the user's own repair, it also drops a slot written in part at the end of
    // Flug.dat and reads Flug.idx for what its entries and the texts agree on.
    Outcome run(Progress& progress, const FlightIndex* onDisk, bool atOpening);

    // After Done: the entries in key order.
    std::vector<IndexEntry>& entries() { return m_entries; }
    // A slot the index file describes is damaged: the index file is to stay as it is.
    bool keepsIndexFile() const { return m_damagedSlot; }
    // Flug.idx as the user's repair read it, or nullptr: an index equal to it need not be written.
    const QByteArray* indexFile() const { return m_indexFile.isNull() ? nullptr : &m_indexFile; }
    // What was put in order, for the user.
    const QStringList& notes() const { return m_notes; }

private:
    // Where index entry and texts agree on a flight's date and start against its slot, writes them
    // back into the slot; entries are those of the index file as it was. True when a slot was written.
    bool restoreDamagedKeys(const std::vector<IndexEntry>& entries,
                            const std::vector<std::uint32_t>& slotKeys,
                            const std::function<QByteArrayView()>& strings);

    LogbookFolder& m_folder;
    QFile& m_data;
    QFile& m_strings;
    Writer& m_writer;
    std::vector<IndexEntry> m_entries;
    bool m_damagedSlot = false;
    QByteArray m_indexFile;
    QStringList m_notes;
};

}  // namespace velmarsk
