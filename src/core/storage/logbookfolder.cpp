#include "storage/logbookfolder.h"

#include "storage/messages.h"

#include <QDir>

namespace velmarsk {

LogbookFolder::LogbookFolder(const QString& dir, Interaction& ui)
    : m_dir(QDir(dir).absolutePath()), m_ui(ui) {}

QString LogbookFolder::filePath(const char* name) const {
    return QDir(m_dir).filePath(QString::fromLatin1(name));
}

QString LogbookFolder::backupPath(const char* name) const {
    return QDir(m_dir).filePath(QLatin1Char('_') + QString::fromLatin1(name));
}

QString LogbookFolder::fileMessage(const QString& text, const char* file) const {
    return text + QLatin1Char('\n') + QDir::toNativeSeparators(filePath(file));
}

void LogbookFolder::fail(const QString& caption, const QString& text, Interaction::Icon icon) {
    m_errors << StorageError{caption, text, icon};
}

void LogbookFolder::failedWrite(const char* file, const QString& reason) {
    m_writeFailed = true;
    fail(msg::fileError(),
         QStringLiteral("Fehler beim Schreiben von %1: %2")
             .arg(QDir::toNativeSeparators(filePath(file)), reason),
         Interaction::Icon::Error);
}

}  // namespace velmarsk
