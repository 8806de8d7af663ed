#include "controls/teditname.h"

#include "controls/fonts.h"
#include "controls/subs.h"

namespace velmarsk {

TEditName::TEditName(QWidget* parent) : TEditNameBase(parent) {}

TEditName* TEditName::dateField(QWidget* parent, const char* objectName) {
    auto* e = new TEditName(parent);
    e->setObjectName(QString::fromLatin1(objectName));
    e->setFont(mappedFont(QStringLiteral("Courier New")));
    e->setEditMask(kDateMask);
    e->setAllowed(true);
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("00000000")) + 12);
    return e;
}

}  // namespace velmarsk
