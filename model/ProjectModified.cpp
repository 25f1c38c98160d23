/*
 * Folds the project's and the drives' marks into one value and signals only when that combined
 * value flips.
 */
#include "ProjectModified.h"

#include "DriveRecords.h"

TModifiedMark& TModifiedMark::operator=(bool Value)
{
    const bool changed = value_ != Value;
    value_ = Value;
    if (changed)
        ProjectModifiedState().MarksChanged();
    return *this;
}

bool TProjectModifiedState::Modified() const
{
    return Project_Network.Project_Modified || AnyDriveModified();
}

void TProjectModifiedState::MarksChanged()
{
    const bool now = Modified();
    if (now == announced_)
        return;
    // Stored before the emit, so a slot that writes a mark compares against the value being
    // announced and does not repeat it.
    announced_ = now;
    emit ModifiedChanged(now);
}

TProjectModifiedState& ProjectModifiedState()
{
    // Never destroyed: marks of static records may still be written at exit.
    static auto* state = new TProjectModifiedState();
    return *state;
}

void MarkProjectModified()
{
    Project_Network.Project_Modified = true;
}
