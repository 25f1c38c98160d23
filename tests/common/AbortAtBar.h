#pragma once
// The "Data Transfer" progress that the user aborts when the bar reaches a position.

#include "files/TransferProgress.h"

#include <cstdint>

class AbortAtBar : public TTransferProgress
{
public:
    explicit AbortAtBar(int32_t at) : at_(at) {}
    void SetBar(int32_t Position) override
    {
        TTransferProgress::SetBar(Position);
        if (Position >= at_)
            AbortClick();
    }

private:
    int32_t at_;
};
