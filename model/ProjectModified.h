#pragma once
// The active project's unsaved changes: one value, owned here and announced
// by one signal. The project's own mark and each drive's mark are the value's
// parts; every write of a mark goes through TModifiedMark, so the value and
// its signal follow whatever path changed the project.

#include <QObject>

// One part of the project's modified state (the project's own mark, a
// drive's mark): reads as a Boolean; each write tells the state.
class TModifiedMark
{
public:
    TModifiedMark() = default;
    TModifiedMark(bool Value) : value_(Value) {}
    TModifiedMark(const TModifiedMark& Other) : value_(Other.value_) {}
    TModifiedMark& operator=(const TModifiedMark& Other) { return *this = Other.value_; }
    TModifiedMark& operator=(bool Value);
    operator bool() const { return value_; }

private:
    bool value_ = false;
};

class TProjectModifiedState : public QObject
{
    Q_OBJECT
public:
    // Whether the active project holds changes that are not saved.
    bool Modified() const;
    // The marks changed: announces a change of the value.
    void MarksChanged();

signals:
    void ModifiedChanged(bool Modified);

private:
    bool announced_ = false;
};

// The program's one project modified state.
TProjectModifiedState& ProjectModifiedState();

// Whether the active project holds changes that are not saved.
inline bool ProjectIsModified()
{
    return ProjectModifiedState().Modified();
}
// A change of the project as a whole (its drive setup, its information, a
// conversion): sets the project's own mark.
void MarkProjectModified();
