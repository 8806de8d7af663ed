#pragma once

#include <QString>

#include "controls/entryfield.h"
#include "controls/maskedlineedit.h"
#include "controls/tstatus.h"

namespace velmarsk {

class TEdit5Min;
using TEdit5MinBase = EntryField<TEdit5Min, MaskedLineEdit, BeforeExitKeys::TabAndArrows>;

// Entry field for a duration in whole minutes, shown as hours and minutes ("  2:15") and kept to
// multiples of 5. Default mask "999:99;1; "; the entry mask uses " 99:99;1; ".
//
// Every non-digit typed is taken as ":", so any separator key moves the caret into the minutes;
// "8:15", "08:15" and "815" all give 8:15.
// Leaving the field reads the text into Minutes; a text that gives the stored value stays as typed
// (1:75 in a field holding 135 minutes). Minutes may exceed 59 when typed: 1:75 is 135.
//
// Allowed, IniName and the notifications as for every entry field (see EntryField); the field
// counts as holding a value when Minutes is not 0, and Exit comes after the text was read into
// Minutes. BeforeExit comes on Tab, Shift+Tab, Up and Down, since the entry window moves between
// the time fields with the arrows too. A window that watches these keys itself should do so after
// the field (Up and Down are passed on to the parent), not in an event filter on the field, or it
// runs first.
class TEdit5Min : public TEdit5MinBase {
    Q_OBJECT
    Q_PROPERTY(quint32 Minutes READ minutes WRITE setMinutes)
    Q_PROPERTY(velmarsk::TStatus Status READ status WRITE setStatus)
    Q_PROPERTY(bool Allowed READ allowed WRITE setAllowed)
    Q_PROPERTY(quint32 AllowedColor READ allowedColor WRITE setAllowedColor)
    Q_PROPERTY(QString IniName READ iniName WRITE setIniName)
    Q_PROPERTY(bool DisZero READ disZero WRITE setDisZero)

public:
    explicit TEdit5Min(QWidget* parent = nullptr);

    // Reads an edited text first.
    quint32 minutes();
    // Rounds down to a multiple of 5 and shows the value; writing the stored value again only
    // takes the text as read, so it is not re-formatted.
    void setMinutes(quint32 minutes);

    TStatus status() const { return m_status; }
    void setStatus(TStatus status) { m_status = status; }
    // Whether 0 minutes show as "0:00" rather than an empty field. Changing it re-shows an
    // unedited value.
    bool disZero() const { return m_disZero; }
    void setDisZero(bool disZero);

    // The minutes a time text stands for: the digits before the separator are hours (blanks
    // skipped), the next two places tens and units of minutes; missing digits count as 0.
    static quint32 parseTime(const QString& text);

signals:
    void BeforeExit(QWidget* field);
    void Enter(QWidget* field);
    void Exit(QWidget* field);

protected:
    QChar filterTypedChar(QChar c) const override;
    bool holdsValue() override { return minutes() > 0; }
    void takeText() override;

private:
    void showMinutes();
    // Puts digits typed without a separator into hours and minutes the way a clock reads them.
    void completeTyping();

    quint32 m_minutes = 0;
    TStatus m_status = stNone;
    bool m_disZero = false;
};

}  // namespace velmarsk
