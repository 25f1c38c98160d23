#pragma once
// The recursive quicksort the drive data lists use: a closed range
// First..Last, the pivot taken from the middle element, whole elements
// swapped. Less(a, b) orders two elements.

#include <cstdint>
#include <utility>

template <typename List, typename Less> void QuickSortRange(List& list, int32_t First, int32_t Last, const Less& less)
{
    if (First >= Last)
        return;
    int32_t i = First;
    int32_t j = Last;
    const auto pivot = list[First + (Last - First) / 2];
    do {
        while (less(list[i], pivot))
            ++i;
        while (less(pivot, list[j]))
            --j;
        if (i <= j) {
            if (i != j)
                std::swap(list[i], list[j]);
            ++i;
            --j;
        }
    } while (i <= j);
    if (First < j)
        QuickSortRange(list, First, j, less);
    if (i < Last)
        QuickSortRange(list, i, Last, less);
}
