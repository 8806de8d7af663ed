#pragma once

#include <QEvent>
#include <QFocusEvent>
#include <QMetaMethod>
#include <QString>
#include <QWidget>

#include "controls/fieldstate.h"

namespace velmarsk {

// Which keys fire an entry field's BeforeExit (see isBeforeExitKey).
enum class BeforeExitKeys { None, Tab, TabAndArrows };

// What the entry fields (TEditName, TMyEdit, TEdit5Min, TEditZahl) share, over the line edit each
// builds on. Field is the field's own class: moc reads no template, so Field declares the
// properties Allowed, AllowedColor and IniName over the accessors here, and the signals
// BeforeExit (unless keys is None), Enter and Exit, which this class emits.
//
// - Allowed: the field is enabled when it holds a value (holdsValue) or when it is allowed, see
//   applyAllowedState; a new AllowedColor applies at once.
// - IniName: the key a window stores the field's value under.
//
// Notifications, each with the field as argument:
// - BeforeExit: one of the keys reached the field, before the focus moves. hasBeforeExit() tells
//   whether a receiver is connected.
// - Enter: the field got the focus from another field or by a click (not when its window is
//   activated again).
// - Exit: the field lost the focus to another field, after its text was read (takeText). A focus
//   change to another window or to a pop-up menu is no exit, and a field that lost the focus
//   because the program disabled it gets no Exit either (only its text is read).
template <class Field, class Base, BeforeExitKeys keys>
class EntryField : public Base {
public:
    bool allowed() const { return m_allowed; }
    void setAllowed(bool allowed) {
        m_allowed = allowed;
        applyAllowedState(this, holdsValue(), allowed, m_allowedColor);
    }
    quint32 allowedColor() const { return m_allowedColor; }
    void setAllowedColor(quint32 color) {
        m_allowedColor = color;
        setAllowed(m_allowed);
    }
    QString iniName() const { return m_iniName; }
    void setIniName(const QString& name) { m_iniName = name; }

    bool hasBeforeExit() const requires(keys != BeforeExitKeys::None) {
        return this->isSignalConnected(QMetaMethod::fromSignal(&Field::BeforeExit));
    }

protected:
    explicit EntryField(QWidget* parent) : Base(parent) {}

    // Whether the field holds a value, which keeps it enabled while it is not allowed: any text
    // but blanks, unless the field reads its text into a value.
    virtual bool holdsValue() { return !this->text().trimmed().isEmpty(); }
    // Reads the text into the field's value as the focus leaves it; a text field has none.
    virtual void takeText() {}

    bool event(QEvent* event) override {
        if constexpr (keys != BeforeExitKeys::None) {
            if (isBeforeExitKey(event, keys == BeforeExitKeys::TabAndArrows)) emit self().BeforeExit(this);
        }
        return Base::event(event);
    }

    void focusInEvent(QFocusEvent* event) override {
        Base::focusInEvent(event);
        if (isFieldFocusChange(event)) emit self().Enter(this);
    }

    void focusOutEvent(QFocusEvent* event) override {
        Base::focusOutEvent(event);
        if (!isFieldFocusChange(event)) return;
        takeText();
        if (this->isEnabled()) emit self().Exit(this);
    }

private:
    Field& self() { return static_cast<Field&>(*this); }

    bool m_allowed = false;
    quint32 m_allowedColor = kDefaultNotAllowedColor;
    QString m_iniName;
};

}  // namespace velmarsk
