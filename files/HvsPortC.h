#pragma once
// C run-time style helpers of the drive file reader: a seedable
// pseudo-random generator (for the header scrambler) and the number readers
// of the parameter list, which never depend on the locale.

#include <QString>
#include <cstdint>

class THvsRandom
{
public:
    explicit THvsRandom(uint32_t Seed = 1) : state_(Seed) {}
    void Seed(uint32_t Seed) { state_ = Seed; }
    // The next number, 0 .. 32766.
    int32_t Next();

private:
    uint32_t state_;
};

// A decimal number (point as separator, fractions cut off); 0 when unreadable.
int64_t HvsDecimalValue(const QString& Text);
// An integer in base 10 or 16; 0 when unreadable and for any other base.
int64_t HvsStrToInteger(const QString& Text, int Base);
