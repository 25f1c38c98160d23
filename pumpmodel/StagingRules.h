#pragma once
// How a unit's copy of the staging machinery differs: the knobs of the one
// routine that adds and removes pumps in the running state (lag pumps on
// contactors and networked drives share it).

enum class TQuickRemoval {
    None,
    // The feedback in percent of the feedback range at or above the high
    // quick-removal level, or at or below the low one.
    PercentOfRange,
    // The feedback itself at or above the high level, or at or below the low one.
    FeedbackUnits,
};

struct TStagingRules {
    // Each added pump starts the lag speed (masks 0x2000 and 0x4000) with a
    // fresh lag speed delay; removing the second pump ends it.
    bool LagSpeed = false;
    // The remaining add and remove delays on dspStagingTimer and dspDestagingTimer.
    bool ShowDelays = false;
    // A quick removal takes a pump off without the remove delay and without
    // the stabilization hold after it.
    TQuickRemoval QuickRemoval = TQuickRemoval::None;
    // Add rule 0 compares the frequency of the drive that joined last, not
    // the drive's own (three networked drives).
    bool AddByLastJoined = false;
    // Remove rule 0 compares the frequency of the drive that would go, not
    // the drive's own (networked master).
    bool RemoveByLeaving = false;
    // A pump added in a scan is judged for removal only from the next scan on
    // (a networked drive that has just been told to start still stands).
    bool WaitAfterAdd = true;
    // Each removal raises the set point for a while (lag pumps on contactors).
    bool BoostAfterRemoval = false;
};
