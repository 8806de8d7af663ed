#pragma once

#include "storage/flightrecord.h"
#include "storage/logbookfolder.h"

#include <QFile>
#include <functional>

namespace velmarsk {

// Converts Flug.dat from an older layout, one step at a time: 0.00 -> 1.10 -> 1.12 -> 1.13. It
// works on the open main file and the folder: each step writes the new file beside the old one and
// renames it into place, and the file as it was before the first step stays as Flug.dat.alt until
// the last has succeeded. Failures are recorded in the folder.
class FormatUpgrade {
public:
    FormatUpgrade(LogbookFolder& folder, QFile& data) : m_folder(folder), m_data(data) {}

    // A layout a step starts from.
    static bool startsFrom(int version);
    // The step from version (as its header says) to the next layout; data is closed after it.
    // False when cancelled or failed, with data unchanged. flightCount goes into the new header.
    // emptyName is asked for only by the step from 1.10, which fills the new crew places with the
    // empty name: its reference, with its line in Flug.nam on disk, or a negative one on failure.
    bool step(int version, std::int32_t flightCount, const std::function<NameRef()>& emptyName);

private:
    LogbookFolder& m_folder;
    QFile& m_data;
};

}  // namespace velmarsk
