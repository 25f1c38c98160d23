#pragma once
// The program options that change how drive communication errors are handled.

struct CommOptionFlags {
    bool AUTO_IGNORE = false;                    // "Ignore parameter communication errors"
    bool ERROR_ON_UNKNOW_REGISTER_MATCH = false; // exception 02h stays an error
    bool ERROR_ON_OUT_OF_RANGE_MATCH = false;    // exceptions 21h and 22h stay errors
};

// The options in force: the options dialog's flags (their defaults before it exists).
CommOptionFlags CurrentCommOptions();

// Puts fixed flags in place of the options dialog's (tests); cleared by ~CommOptionsOverride.
class CommOptionsOverride
{
public:
    explicit CommOptionsOverride(const CommOptionFlags& flags);
    ~CommOptionsOverride();
    CommOptionsOverride(const CommOptionsOverride&) = delete;
    CommOptionsOverride& operator=(const CommOptionsOverride&) = delete;

private:
    const CommOptionFlags* previous_;
    CommOptionFlags flags_;
};
