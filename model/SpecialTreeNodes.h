#pragma once
// Parameter tree entries with a view of their own, by the group item's
// TREE_NODE_ID: the modified standard and application parameters and the
// quick setup.

#include <cstdint>

constexpr int32_t kTreeNodeModifiedStandard = 29999;
constexpr int32_t kTreeNodeModifiedApplication = 30001;
constexpr int32_t kTreeNodeQuickSetup = 29998;
