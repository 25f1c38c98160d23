#pragma once
// The drive link's one state, as every window shows it. The link owns it
// and alone changes it; the layers below the link read it through the
// source the program registers at start-up.

#include <QString>
#include <functional>

enum class LinkState {
    Offline, // the link is closed: no drive is reached
    Online,  // open, and the drive answered its last request
    Lost,    // open, and the drive left its last request without any reply
};

// What a window that shows meters says of them while the link is lost.
inline const QString kLastValuesSeenText = QStringLiteral("Last values seen before the link was lost");

// The program's link's state; an empty source: no link tells one.
void SetLinkStateSource(std::function<LinkState()> Source);
// Online when no link tells one (logic run without a link of its own).
LinkState ProgramLinkState();
// Whether the program's link, now closed, closed because the drive was lost
// (its medium went, or the drive fell silent) and has not opened since: what
// the windows show of the drive are the last values seen. False without a source.
void SetLinkClosedByLossSource(std::function<bool()> Source);
bool ProgramLinkClosedByLoss();
