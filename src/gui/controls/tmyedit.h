#pragma once

#include <QLineEdit>
#include <QString>

#include "controls/entryfield.h"

namespace velmarsk {

class TMyEdit;
// A crew name is free text with no places to fill, so this field stays a plain QLineEdit with Qt's
// own typing, where TEditName builds on MaskedLineEdit.
using TMyEditBase = EntryField<TMyEdit, QLineEdit, BeforeExitKeys::Tab>;

// Plain entry field (crew names) with the allowed marking and notifications of TEditName.
class TMyEdit : public TMyEditBase {
    Q_OBJECT
    Q_PROPERTY(bool Allowed READ allowed WRITE setAllowed)
    Q_PROPERTY(quint32 AllowedColor READ allowedColor WRITE setAllowedColor)
    Q_PROPERTY(QString IniName READ iniName WRITE setIniName)

public:
    explicit TMyEdit(QWidget* parent = nullptr) : TMyEditBase(parent) {}

signals:
    void BeforeExit(QWidget* field);
    void Enter(QWidget* field);
    void Exit(QWidget* field);
};

}  // namespace velmarsk
