#pragma once

#include <QString>

#include "controls/entryfield.h"
#include "controls/maskedlineedit.h"

namespace velmarsk {

class TEditName;
using TEditNameBase = EntryField<TEditName, MaskedLineEdit, BeforeExitKeys::Tab>;

// Masked entry field for a short text (duty, aircraft, callsign, registration, TCTP number); the
// window sets the mask, for example ">lll;1; " for a three-letter duty in upper case.
//
// Allowed, IniName and the notifications as for every entry field (see EntryField): the field is
// enabled when its text holds more than blanks or when it is allowed; BeforeExit comes on Tab and
// Shift+Tab only (the arrows do not fire it).
class TEditName : public TEditNameBase {
    Q_OBJECT
    Q_PROPERTY(bool Allowed READ allowed WRITE setAllowed)
    Q_PROPERTY(quint32 AllowedColor READ allowedColor WRITE setAllowedColor)
    Q_PROPERTY(QString IniName READ iniName WRITE setIniName)

public:
    explicit TEditName(QWidget* parent = nullptr);
    // A date field as every window has one: the date mask, fixed-pitch, as wide as its text.
    static TEditName* dateField(QWidget* parent, const char* objectName);

signals:
    void BeforeExit(QWidget* field);
    void Enter(QWidget* field);
    void Exit(QWidget* field);
};

}  // namespace velmarsk
