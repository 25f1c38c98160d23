#pragma once
// The question the Communication Error dialog answers: a message, a cause
// selector that picks the list of likely causes, the exchange log as
// technical detail, and which of Retry, Ignore and Abort are offered.

#include <QString>
#include <cstdint>

inline const QString kCommErrorQuestionKind = QStringLiteral("comm-error");

namespace comm_error_answer
{
constexpr int32_t Retry = 0;
constexpr int32_t Ignore = 2;
constexpr int32_t Abort = 3;
} // namespace comm_error_answer

// The cause selectors of a lost link, by what was seen: the network
// connection closed, the serial or USB port gone, or the drive silent on a
// medium that stayed (the link then closed by the program).
namespace comm_error_cause
{
constexpr int32_t ConnectionClosed = 9;
constexpr int32_t PortGone = 10;
constexpr int32_t DriveSilent = 11;
} // namespace comm_error_cause

struct CommErrorQuestion {
    QString message;
    int32_t mode = 1; // < 0 Abort only; 0 Ignore disabled; 1 and 5 all three
    int32_t causeSelector = 0;
    QString detailedCause;

    bool retryVisible() const { return mode >= 0; }
    bool ignoreVisible() const { return mode >= 0; }
    bool ignoreEnabled() const { return mode != 0; }
};

struct CommErrorTexts {
    QString message; // shown under "Error Message:"
    QString causes;  // shown under "Information:"
};

// The texts of a cause selector; selectors 0 and 6 to 8 bring their own message.
CommErrorTexts CommErrorCauseTexts(int32_t selector, const QString& callerMessage);

// Asks the question through the modal seam and returns 0 (Retry), 2 (Ignore)
// or 3 (Abort). With "Ignore parameter communication errors" set, modes 1 and
// 5 ask nothing and answer Ignore. An answer the offered buttons cannot give
// counts as Abort.
int32_t AskCommErrorQuestion(const CommErrorQuestion& question);
