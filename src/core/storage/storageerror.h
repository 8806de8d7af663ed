#pragma once

#include "storage/interaction.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace velmarsk {

// A failure of the storage layer as the user is to see it. The layer records it and returns
// false; its caller decides whether and how it is shown, so that it is shown once.
struct StorageError {
    QString caption;
    QString text;
    Interaction::Icon icon = Interaction::Icon::Error;
};

// Shows each error through ui, in the order they happened.
inline void tellErrors(Interaction& ui, const QList<StorageError>& errors) {
    for (const StorageError& e : errors) ui.tell(e.caption, e.text, e.icon);
}

// A caller's own message with the errors' texts below it, for one message that says what failed
// and why.
inline QString withErrorTexts(const QString& message, const QList<StorageError>& errors) {
    QStringList lines{message};
    for (const StorageError& e : errors) lines << e.text;
    return lines.join(QLatin1Char('\n'));
}

}  // namespace velmarsk
