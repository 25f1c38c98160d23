#pragma once
// The interpreter of the line-based dependency scripts. A run starts with the
// script of one parameter, reads fields of parameters and rows of script
// tables, and proposes new values as the pending halves of the scriptable
// fields of related parameters. One run at a time, on the GUI thread.

#include "DriveRecords.h"
#include "model/ScriptTables.h"

#include <QString>
#include <cstdint>
#include <functional>

// Result codes of a run (0: no error).
constexpr int32_t SCRIPT_ERROR_MISSING_THEN = 0x25000011;   // IF without THEN; stops
constexpr int32_t SCRIPT_ERROR_CONDITION = 0x25000012;      // condition failing or not 0/1; stops
constexpr int32_t SCRIPT_ERROR_CALL_UNKNOWN = 0x25000013;   // CALL of an unknown parameter; stops
constexpr int32_t SCRIPT_ERROR_WRITE = 0x25000014;          // a target that could not be written; continues
constexpr int32_t SCRIPT_ERROR_ALLVAL = 0x25000015;         // ALLVAL factor or operator; continues
constexpr int32_t SCRIPT_ERROR_TABLE_PARSE = 0x25000016;    // table reference not parsable; stops
constexpr int32_t SCRIPT_ERROR_TABLE_APPLY = 0x25000017;    // table rows not applied; stops
constexpr int32_t SCRIPT_ERROR_ACCESS_UNKNOWN = 0x25000018; // ACCESS of an unknown parameter; continues
// Calls or conditions nested deeper than the engine allows; ends the whole run.
constexpr int32_t SCRIPT_ERROR_NESTING = 0x25000019;
// More work than one run may take (see kScriptMaxSteps); ends the whole run.
constexpr int32_t SCRIPT_ERROR_TOO_MUCH_WORK = 0x2500001A;
constexpr int32_t SCRIPT_ERROR_GROUP = 0x25000021;          // a parenthesised group failing (expressions)
constexpr int32_t SCRIPT_ERROR_EMPTY_OPERAND = 0x25000022;  // an empty operand (expressions)
constexpr int32_t SCRIPT_ERROR_ALLVALF = 0x25000025;        // ALLVALF factor or operator; continues

// How deep scripts may call each other (CALL and dependent runs together).
constexpr int32_t kScriptMaxCallNesting = 32;
// The work one run may take, in steps: every script line taken (skipped
// lines and name lines too) and every script-table row applied. Scripts that
// start one another several times per level grow without bound long before
// the nesting limits are reached; this ends them.
constexpr int32_t kScriptMaxSteps = 50000;

// Receives the name (first line) of every script that starts.
using TScriptProgressCallback = std::function<void(const QString& Name)>;

// A float register of the scripts.
struct FLOATPARAINFO {
    QString cPrmName;
    float fValue = 0.0f;
};

// Runs the script of the parameter at ParameterIndex of the table. Unused is
// passed as 0. Returns 0 when the run ended without error or there was nothing
// to run, else the last code kept by the script's top level. Proposals stay
// pending in the parameter records; the caller saves or discards them.
int32_t ExecuteScript(int32_t Drive_Record, int32_t Unused, const Array_PRM& Parameters, uint16_t ParameterCount,
                      int32_t ParameterIndex, const TScriptProgressCallback& Progress);

// The steps the last run took.
int32_t ScriptStepsOfLastRun();

// The registers live as long as the program; this empties both banks.
void ClearScriptRegisters();
