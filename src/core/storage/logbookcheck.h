#pragma once

#include "storage/flightindex.h"
#include "storage/logbookfolder.h"
#include "storage/nametable.h"

#include <QFile>
#include <QStringList>

namespace velmarsk {

// A read-only check of every rule that ties Flug.dat, Flug.str, Flug.idx and Flug.nam together,
// over the open files, the index in memory and the names table. Writes nothing.
class LogbookCheck {
public:
    // No list grows past this many problems: one damage repeated would bury the rest.
    static constexpr int kMaxListed = 200;

    LogbookCheck(const LogbookFolder& folder, QFile& data, QFile& strings, const FlightIndex& index,
                 const NameTable& names)
        : m_folder(folder), m_data(data), m_strings(strings), m_index(index), m_names(names) {}

    // Every problem found, worded for the user; empty when the files agree.
    QStringList run();

private:
    const LogbookFolder& m_folder;
    QFile& m_data;
    QFile& m_strings;
    const FlightIndex& m_index;
    const NameTable& m_names;
};

}  // namespace velmarsk
