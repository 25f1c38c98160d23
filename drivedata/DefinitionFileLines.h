#pragma once
// The line readers of definition files. Each takes a trimmed content line of
// its section, fills its working record and returns true when the line was
// read; on false Definition_Error_Code tells why:
//   1 minimum, 2 maximum, 3 previous value, 4 default value, 5 address out of
//   range, 6 a data field missing (no head, no tag, a tag not of the line
//   kind, a value that is no number), 10 hexadecimal notation required.
//
// A line is a head ("key=value;") followed by tags ("TAG:value;"). A file
// doubles a separator to put it into a text: "==" for "=", ";;" for ";",
// "::" for ":".

#include "DefinitionFileLoader.h"

#include <QString>
#include <cstdint>
#include <stdexcept>

// The working records the readers fill.
extern Parameter_Data_Case Definition_Parameter_Case;
extern Monitor_Data_Case Definition_Monitor_Case;
extern Parameter_Selection_Data_Case Definition_Selection_Case;
extern Parameter_Units_Data_Case Definition_Unit_Case;
extern Parameter_Control_Mode_Data_Case Definition_Control_Mode_Case;
extern Parameter_Init_Mode_Data_Case Definition_Init_Mode_Case;
extern Parameter_Faults_Data_Case Definition_Fault_Case;
extern Group_Main_Data_Case Definition_Main_Group_Case;
extern Group_Sub_Data_Case Definition_Sub_Group_Case;
extern Scripts_Data_Case Definition_Script_Case;
// A script head has been read and its script not stored yet.
extern bool Definition_Script_In_Progress;

// The keep marker of fields a line for an existing parameter or monitor does not state.
constexpr int32_t kDefinitionKeep = -7812;
constexpr double kDefinitionKeepCoef = -7812.0;
inline const QString kDefinitionKeepText = QStringLiteral("@@@");
inline const QString kDefinitionSameName = QStringLiteral("<SAME NAME>");

// Raised when a line names an existing parameter whose group fields are
// filled from the number and the number has no decimal digits where they
// belong: the pass ends without a dialog.
struct EDefinitionNumberError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// ---- value syntax

// Doubled separators to placeholders, and back.
QString Escape_Definition_Text(const QString& Text);
QString Unescape_Definition_Text(const QString& Text);
// "0x1A", "1Ah" (hexadecimal), "26", "-5" (decimal), "1A" (hexadecimal, but
// not marked so); false (code 10) when RequireHex and the text is not marked.
bool Parse_Definition_Integer(const QString& Text, bool RequireHex, int32_t& Value);
// The control-display mask of a "CTD:" value.
QString Definition_Control_Display(const QString& Value);
// The script text line with one blank on each side of every operator.
QString Normalize_Script_Operators(const QString& Line);

// ---- readers ("[PARAMETERS]", "[MONITORS]" look at drive Drive_Record of the network; 0: none)

bool Read_Definition_Parameter_Line(const QString& Line, Drive_network& Network, int32_t Drive_Record);
bool Read_Definition_Monitor_Line(const QString& Line, Drive_network& Network, int32_t Drive_Record);
bool Read_Definition_Selection_Line(const QString& Line);
bool Read_Definition_Unit_Line(const QString& Line);
bool Read_Definition_Control_Mode_Line(const QString& Line);
bool Read_Definition_Init_Mode_Line(const QString& Line);
bool Read_Definition_Fault_Line(const QString& Line);
bool Read_Definition_Main_Group_Line(const QString& Line);
bool Read_Definition_Sub_Group_Line(const QString& Line);
bool Read_Definition_Operator_Line(const QString& Line);
bool Read_Definition_Auto_Tuning_Line(const QString& Line);
// A head ("SCP=number;TRG:...;") starts a new script; any other line is text of the current one.
bool Read_Definition_Script_Line(const QString& Line);
bool Read_Definition_Script_Head(const QString& Line);
// Stores the script being read into Custom_Scripts at its position.
void Store_Definition_Script();
