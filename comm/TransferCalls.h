#pragma once
// What the parameter transfers call outside the drive link: the drive
// database object's table building and role changes, and the main window's
// commands and views. The defaults use the drive database object; the main
// window puts in its own calls when it is made; a part of the program that
// brings its own (or a test) replaces a member.

#include <cstdint>
#include <functional>

struct TransferCalls {
    std::function<bool(int32_t Drive_Record, bool Show_Status_Window)> create_drive_table;
    std::function<bool(int32_t Drive_Record, int32_t Initmode_index)> change_initialization_mode_active_drive;
    std::function<bool(int32_t Drive_Record, int32_t Control_method_index)> change_control_mode_active_drive;
    std::function<bool(int32_t Drive_Record, int32_t Model_Series_index)> change_drive_KVA_active_drive;

    std::function<void(bool enable)> enable_menu_functions;
    std::function<void()> Clear_Parameter_Overview;
    std::function<void(int32_t Drive_Record)> Initialize_parameter_tree;
    std::function<void()> clear_and_enable_search;
    std::function<void()> clear_drive_setting_overview;

    // The advanced parameter editor, shown for the drive's
    // Parameter_Index_Selected: True with the value the user set. None: no value.
    std::function<bool(int32_t Drive_Record, int32_t& Value)> choose_advanced_parameter_value;
};

// Builds the drive record's table through the calls; once built, the
// overview, the parameter tree, the search and the drive-setting view start
// again from it. False when the table was not built.
bool BuildDriveTableAndViews(const TransferCalls& Calls, int32_t Drive_Record);

// The calls in force (the program's defaults until replaced).
TransferCalls& Transfer_Calls();
// The program's defaults.
TransferCalls DefaultTransferCalls();

// The role change that the drive database object offers, in its least form:
// True at once for the active index; otherwise the role parameter (by the
// role index of the drive) is set to the choice's value through the set-value
// path with its dependency processing and the index becomes active; False
// when the drive has no such parameter, the index is not a choice of the
// active version or the change was refused.
enum class DriveRole { InitMode, ControlMethod, Model };
bool ChangeDriveRole(int32_t Drive_Record, DriveRole Role, int32_t Index);
