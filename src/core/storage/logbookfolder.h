#pragma once

#include "storage/interaction.h"
#include "storage/storageerror.h"

#include <QList>
#include <QString>
#include <algorithm>
#include <utility>

namespace velmarsk {

// The folder of one logbook as the parts that work on its files see it: where each file lies,
// whom to ask, and where failures wait until the caller takes them. The upgrade, the sort and the
// index rebuild get this and the files they need, not the whole logbook.
class LogbookFolder {
public:
    LogbookFolder(const QString& dir, Interaction& ui);

    const QString& dir() const { return m_dir; }
    QString filePath(const char* name) const;
    QString backupPath(const char* name) const;  // "_Flug.dat" beside "Flug.dat"
    // The text of an index or data problem that also names the file.
    QString fileMessage(const QString& text, const char* file) const;
    Interaction& ui() const { return m_ui; }

    // Records a failure for the caller.
    void fail(const QString& caption, const QString& text, Interaction::Icon icon);
    // Records that a file could not be written: from then on the files may disagree.
    void failedWrite(const char* file, const QString& reason);
    // A write failed since the last clearWriteFailed().
    bool writeFailed() const { return m_writeFailed; }
    void clearWriteFailed() { m_writeFailed = false; }

    const QList<StorageError>& errors() const { return m_errors; }
    QList<StorageError> takeErrors() { return std::exchange(m_errors, {}); }
    // Those recorded after the first count, which stay for whoever else takes them.
    QList<StorageError> takeErrorsAfter(qsizetype count) {
        QList<StorageError> later = m_errors.sliced(std::min(count, m_errors.size()));
        m_errors.resize(m_errors.size() - later.size());
        return later;
    }

private:
    QString m_dir;
    Interaction& m_ui;
    QList<StorageError> m_errors;
    bool m_writeFailed = false;
};

}  // namespace velmarsk
