/*
 * The C interface of a drive data library: one shared object per drive series
 * and software version, named "<series>_<version, at least 5 digits>.so" and
 * lying in the program folder (for example TVP_01013.so).
 *
 * Conventions of every export:
 *  - C calling convention; integer arguments and results are int32_t.
 *  - The result is a status: 0 for success, anything else for failure. On a
 *    failure the caller ignores every output and keeps its own value.
 *  - A number comes back through an int32_t pointer passed last.
 *  - A text comes back through a caller buffer passed as three arguments:
 *      int32_t sizeInBytes, char16_t* buffer, int32_t lastByteIndex
 *    where lastByteIndex is sizeInBytes - 1. The library writes UTF-16 text
 *    ended by a NUL character and never more than sizeInBytes bytes, i.e. at
 *    most sizeInBytes / 2 - 1 characters and the NUL. The caller reads up to
 *    the first NUL and never beyond sizeInBytes bytes, whatever the library
 *    wrote. The program passes TVSIM_DLL_NAME_TEXT_BYTES for names, units,
 *    tags, fault texts and model names, 30 bytes for display masks, series
 *    names and selection masks, and 255 bytes for document links and write
 *    orders.
 *  - Param_SetValue stores a value in the library's parameter memory without
 *    committing it; Param_SetEnter commits the values set since the last
 *    commit, after which the library derives the dependent attributes anew.
 *
 * Only InitDLL, Param_GetParamCount, Param_GetParameterID and Ver_GetSoftVer
 * are required; a library without one of them is refused. Every other export
 * is optional: a missing one counts as a failed call.
 *
 * This header is shared by the program (which binds the exports by name) and
 * by libraries (which define TVSIM_DRIVELIB_IMPLEMENTATION before including it
 * to get the prototypes they must define).
 */
#ifndef TVSIM_DRIVE_DLL_INTERFACE_H
#define TVSIM_DRIVE_DLL_INTERFACE_H

#include <stdint.h>
#ifndef __cplusplus
#include <uchar.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* One entry of a dependency preview: a library parameter id (0 ends the list)
 * and the value the library proposes for it. */
typedef struct MRec {
    int32_t PrmID;
    int32_t Val;
} MRec;

/* The size of the caller's buffer for a name, unit, tag, fault text or model
 * name: 80 characters, the NUL included. */
#define TVSIM_DLL_NAME_TEXT_BYTES 160

/* The size of the caller's buffer for Backup_EEPROMTable. */
#define TVSIM_DLL_EEPROM_BUFFER_BYTES 8193

/* Library parameter classes of Param_GetParamCount / Param_GetParameterID. */
#define TVSIM_DLL_CLASS_DRIVE 0
#define TVSIM_DLL_CLASS_SYSTEM 1

/*
 * The file version of a library, which the program reads without loading the
 * library: one TDllFileVersion record in an ELF section named
 * TVSIM_DLL_VERSION_SECTION. A library states it once with
 *     TVSIM_DLL_FILE_VERSION(1, 0, 1013, 7);
 * A file without the record has no version.
 */
#define TVSIM_DLL_VERSION_SECTION ".tvsim_version"
#define TVSIM_DLL_VERSION_SIGNATURE 0xFEEF04BDu
#define TVSIM_DLL_VERSION_STRUCTURE 0x00010000u

typedef struct TDllFileVersion {
    uint32_t dwSignature;     /* TVSIM_DLL_VERSION_SIGNATURE */
    uint32_t dwStrucVersion;  /* TVSIM_DLL_VERSION_STRUCTURE */
    uint32_t dwFileVersionMS; /* first part << 16 | second part */
    uint32_t dwFileVersionLS; /* third part << 16 | fourth part */
} TDllFileVersion;

#define TVSIM_DLL_FILE_VERSION(a, b, c, d)                                                                             \
    __attribute__((section(TVSIM_DLL_VERSION_SECTION), used)) static const TDllFileVersion tvsimDllFileVersion = {     \
        TVSIM_DLL_VERSION_SIGNATURE, TVSIM_DLL_VERSION_STRUCTURE, ((uint32_t)(a) << 16) | (uint32_t)(b),               \
        ((uint32_t)(c) << 16) | (uint32_t)(d)}

/* The shapes of the exports. */
typedef int32_t (*TDllVoid)(void);                                     /* () */
typedef int32_t (*TDllIn)(int32_t);                                    /* (a) */
typedef int32_t (*TDllIn2)(int32_t, int32_t);                          /* (a, b) */
typedef int32_t (*TDllOut)(int32_t*);                                  /* (out) */
typedef int32_t (*TDllIdOut)(int32_t, int32_t*);                       /* (a, out) */
typedef int32_t (*TDllId2Out)(int32_t, int32_t, int32_t*);             /* (a, b, out) */
typedef int32_t (*TDllText)(int32_t, char16_t*, int32_t);              /* (text) */
typedef int32_t (*TDllIdText)(int32_t, int32_t, char16_t*, int32_t);   /* (a, text) */
typedef int32_t (*TDllId2Text)(int32_t, int32_t, int32_t, char16_t*, int32_t); /* (a, b, text) */
/* (key text, NUL-ended UTF-16, out message id) */
typedef int32_t (*TDllKeyOut)(const char16_t*, int32_t*);
/* (parameter id, new value, N, list of N entries, N - 1) */
typedef int32_t (*TDllPreview)(int32_t, int32_t, int32_t, MRec*, int32_t);
/* (buffer of TVSIM_DLL_EEPROM_BUFFER_BYTES bytes, out size used) */
typedef int32_t (*TDllBackup)(uint8_t*, int32_t*);
/* (buffer, size) */
typedef int32_t (*TDllRestore)(const uint8_t*, int32_t);
/* (request frame, its length in bytes, reply buffer of 256 bytes, out reply length) */
typedef int32_t (*TDllFrame)(const uint8_t*, int32_t, uint8_t*, int32_t*);

/*
 * Every export, in binding order, with its shape. Arguments by shape:
 *   IdOut:  Param_* (parameter id, out); Mon_* (monitor id, out);
 *           Param_GetParamCount (class, out); Mon_GetMonitorID (position, out);
 *           Param_GetNewRegNo / Mon_GetNewRegNo (register, out);
 *           Get_FixedIDRegNo / Get_FixedIDNewRegNo (fixed id, out);
 *           SelVal_GetValueCount (parameter id, out); InvForm_GetVoltage (model value, out);
 *           Fault_* (fault code, out).
 *   Id2Out: Param_GetParameterID (class, position, out);
 *           FixedIDBit_* (fixed id, bit index, out);
 *           SelVal_GetValue (parameter id, selection index from 0, out);
 *           SelVal_GetDisp / SelVal_GetInvMessageID (parameter id, selection value, out).
 *   IdText: Param_GetUnitName / Param_GetDispAll / Mon_* texts (id, text);
 *           Get_WriteOrder (kind 0 or 1, text); Fault_GetLCDMessage (code, text);
 *           InvForm_GetFormName (model value, text).
 *   Id2Text: SelVal_GetDispAll (parameter id, selection value, text);
 *           GetResourceString (message id, language id, text);
 *           InvForm_GetFormName2 (model value, initialization-mode value, text).
 * Exports the program binds but never calls have the shape their name suggests.
 */
#define TVSIM_DRIVE_DLL_EXPORTS(X)                                                                                     \
    X(InitDLL, In)                                                                                                     \
    X(Param_SetValue, In2)                                                                                             \
    X(Param_GetParamCount, IdOut)                                                                                      \
    X(Param_GetParameterID, Id2Out)                                                                                    \
    X(Param_GetRegNo, IdOut)                                                                                           \
    X(Param_GetNewRegNo, IdOut)                                                                                        \
    X(Param_GetValue, IdOut)                                                                                           \
    X(Param_GetDefVal, IdOut)                                                                                          \
    X(Param_GetUpperLim, IdOut)                                                                                        \
    X(Param_GetLowerLim, IdOut)                                                                                        \
    X(Param_GetDisp, IdOut)                                                                                            \
    X(Param_GetUnitName, IdText)                                                                                       \
    X(Param_GetInvMessageID, IdOut)                                                                                    \
    X(Param_GetAttribute, IdOut)                                                                                       \
    X(Param_GetMotor1, IdOut)                                                                                          \
    X(Param_GetMotor2, IdOut)                                                                                          \
    X(Param_GetWriteSelectMotor2, IdOut)                                                                               \
    X(Param_GetWriteDuringUv, IdOut)                                                                                   \
    X(Param_GetWriteMFDI, IdOut)                                                                                       \
    X(Param_GetWriteOnlyOpe, IdOut)                                                                                    \
    X(Param_GetEnterless, IdOut)                                                                                       \
    X(Param_GetWriteProtect, IdOut)                                                                                    \
    X(Param_GetWriteDuringCPF06, IdOut)                                                                                \
    X(Param_GetWriteDuringRun, IdOut)                                                                                  \
    X(Param_GetNotInit, IdOut)                                                                                         \
    X(Param_GetDispAttribute, IdOut)                                                                                   \
    X(Param_GetBase, IdOut)                                                                                            \
    X(Param_GetZeroFill, IdOut)                                                                                        \
    X(Param_GetDispVerify, IdOut)                                                                                      \
    X(Param_GetSize, IdOut)                                                                                            \
    X(Param_GetSign, IdOut)                                                                                            \
    X(Param_GetDigit, IdOut)                                                                                           \
    X(Param_GetDecimal, IdOut)                                                                                         \
    X(Param_GetEditType, IdOut)                                                                                        \
    X(Param_GetDispType, IdOut)                                                                                        \
    X(Backup_EEPROMTable, Backup)                                                                                      \
    X(Restore_EEPROMTable, Restore)                                                                                    \
    X(Get_EEPROMTableSize, Out)                                                                                        \
    X(SendVelabusMessage, Frame)                                                                                       \
    X(Param_GetFixedID, IdOut)                                                                                         \
    X(Param_SetEnter, Void)                                                                                            \
    X(Param_GetDependParamPreview, Preview)                                                                            \
    X(TuneParam_GetTuneParamPreview, Preview)                                                                          \
    X(Param_GetDispAll, IdText)                                                                                        \
    X(Get_FixedIDRegNo, IdOut)                                                                                         \
    X(Get_FixedIDNewRegNo, IdOut)                                                                                      \
    X(Get_SpecialAttribute, IdOut)                                                                                     \
    X(Get_WriteOrder, IdText)                                                                                          \
    X(Mon_GetMonCount, Out)                                                                                            \
    X(Mon_GetMonitorID, IdOut)                                                                                         \
    X(Mon_GetInvMessageID, IdOut)                                                                                      \
    X(Mon_GetRegNo, IdOut)                                                                                             \
    X(Mon_GetNewRegNo, IdOut)                                                                                          \
    X(Mon_GetDisp, IdOut)                                                                                              \
    X(Mon_GetUnitName, IdText)                                                                                         \
    X(Mon_GetAttribute, IdOut)                                                                                         \
    X(Mon_GetBBClear, IdOut)                                                                                           \
    X(Mon_GetDBClear, IdOut)                                                                                           \
    X(Mon_GetFaultCode, IdOut)                                                                                         \
    X(Mon_GetBit12Disp, IdOut)                                                                                         \
    X(Mon_GetLPFOn, IdOut)                                                                                             \
    X(Mon_GetOptionMon, IdOut)                                                                                         \
    X(Mon_GetBase, IdOut)                                                                                              \
    X(Mon_GetZeroFill, IdOut)                                                                                          \
    X(Mon_GetSize, IdOut)                                                                                              \
    X(Mon_GetSign, IdOut)                                                                                              \
    X(Mon_GetDecimal, IdOut)                                                                                           \
    X(Mon_GetUpperLimParam, IdOut)                                                                                     \
    X(Mon_GetOPE, IdOut)                                                                                               \
    X(Mon_GetFixedID, IdOut)                                                                                           \
    X(Mon_GetMinTag, IdText)                                                                                           \
    X(Mon_GetMaxTag, IdText)                                                                                           \
    X(Mon_GetActualMaxTag, IdText)                                                                                     \
    X(Mon_GetDispAll, IdText)                                                                                          \
    X(Mon_GetMaxRange, IdOut)                                                                                          \
    X(Mon_GetMinRange, IdOut)                                                                                          \
    X(Mon_GetOrder, IdOut)                                                                                             \
    X(FixedIDBit_GetBitCount, IdOut)                                                                                   \
    X(FixedIDBit_GetBitPosition, Id2Out)                                                                               \
    X(FixedIDBit_GetBitRange, Id2Out)                                                                                  \
    X(FixedIDBit_GetBitFixedID, Id2Out)                                                                                \
    X(FixedIDBit_GetBitEnabled, Id2Out)                                                                                \
    X(FixedIDBit_MonGetDispMessageID, Id2Out)                                                                          \
    X(FixedIDBit_OffGetDispMessageID, Id2Out)                                                                          \
    X(FixedIDBit_OnGetDispMessageID, Id2Out)                                                                           \
    X(Param_GetUserSelect, IdOut)                                                                                      \
    X(Param_GetToolEdit, IdOut)                                                                                        \
    X(Param_GetOfflineEdit, IdOut)                                                                                     \
    X(SelVal_GetNameID, Id2Out)                                                                                        \
    X(SelVal_GetToolKey, Id2Out)                                                                                       \
    X(Mon_GetDispType, IdOut)                                                                                          \
    X(Mon_GetGroup, IdOut)                                                                                             \
    X(Mon_GetFaultHistory, IdOut)                                                                                      \
    X(Mon_GetFaultTrace, IdOut)                                                                                        \
    X(Alarm_GetLCDMessage, IdText)                                                                                     \
    X(Alarm_GetDispMessageID, IdOut)                                                                                   \
    X(Fault_GetNameID, IdOut)                                                                                          \
    X(Fault_GetLCDMessage, IdText)                                                                                     \
    X(Fault_GetDispMessageID, IdOut)                                                                                   \
    X(CPF_GetNameID, IdOut)                                                                                            \
    X(CPF_GetLCDMessage, IdText)                                                                                       \
    X(CPF_GetDispMessageID, IdOut)                                                                                     \
    X(OFx_GetNameID, IdOut)                                                                                            \
    X(OFx_GetLCDMessage, IdText)                                                                                       \
    X(OFx_GetDispMessageID, IdOut)                                                                                     \
    X(OPE_GetNameID, IdOut)                                                                                            \
    X(OPE_GetLCDMessage, IdText)                                                                                       \
    X(OPE_GetDispMessageID, IdOut)                                                                                     \
    X(TuneErr_GetLCDMessage, IdText)                                                                                   \
    X(TuneErr_GetDispMessageID, IdOut)                                                                                 \
    X(Ver_GetDriveSeries, Text)                                                                                        \
    X(Ver_GetSoftVer, Out)                                                                                             \
    X(Ver_GetDriveGroup, Out)                                                                                          \
    X(Ver_GetDriveType, Out)                                                                                           \
    X(Ver_GetSeriesCode1, Out)                                                                                         \
    X(Ver_GetSeriesCode2, Out)                                                                                         \
    X(Ver_GetPassword, Out)                                                                                            \
    X(Cate_GetCategoryNameID, IdOut)                                                                                   \
    X(Ver_GetDispOrder, Out)                                                                                           \
    X(Ver_GetSerialReferenceSetting, Out)                                                                              \
    X(Ver_GetEthernetReferenceSetting, Out)                                                                            \
    X(Ver_GetSerialControlSetting, Out)                                                                                \
    X(Ver_GetEthernetControlSetting, Out)                                                                              \
    X(ToolFuncUse_GetMonDisp, Out)                                                                                     \
    X(ToolFuncUse_GetTrbShoot, Out)                                                                                    \
    X(ToolFuncUse_GetReadProductInfo, Out)                                                                             \
    X(ToolFuncUse_GetOscilloscope, Out)                                                                                \
    X(ToolFuncUse_GetSetPassword, Out)                                                                                 \
    X(ToolFuncUse_GetManualOpe, Out)                                                                                   \
    X(ToolFuncUse_GetEditOnlineParam, Out)                                                                             \
    X(ToolFuncUse_GetMonSetting, Out)                                                                                  \
    X(ToolFuncUse_GetPrinterSetting, Out)                                                                              \
    X(ToolFuncUse_GetPatternOpe, Out)                                                                                  \
    X(ToolFuncUse_GetMotorParamAutoTuning, Out)                                                                        \
    X(ToolFuncUse_GetParamSetting, Out)                                                                                \
    X(ToolFuncUse_GetMoveMonSetting, Out)                                                                              \
    X(ToolFuncUse_GetDriveReplacer, Out)                                                                               \
    X(ToolFuncUse_GetTrace, Out)                                                                                       \
    X(ToolLink_GetTargetType, IdOut)                                                                                   \
    X(ToolLink_GetTargetNo, IdOut)                                                                                     \
    X(TuneCommand_GetCommandCount, Out)                                                                                \
    X(TuneCommand_GetContents, IdOut)                                                                                  \
    X(TuneCommand_GetAddress, IdOut)                                                                                   \
    X(TuneCommand_GetNewAddress, IdOut)                                                                                \
    X(TuneCommand_GetBitPosition, IdOut)                                                                               \
    X(TuneCommand_GetBitRange, IdOut)                                                                                  \
    X(TuneCommand_GetValue, IdOut)                                                                                     \
    X(TuneStatus_GetAddress, IdOut)                                                                                    \
    X(TuneStatus_GetNewAddress, IdOut)                                                                                 \
    X(TuneStatus_GetBitPosition, IdOut)                                                                                \
    X(TuneStatus_GetBitRange, IdOut)                                                                                   \
    X(TuneStatus_GetValue, IdOut)                                                                                      \
    X(TuneStatusClear_GetAddress, IdOut)                                                                               \
    X(TuneStatusClear_GetBitPosition, IdOut)                                                                           \
    X(TuneStatusClear_GetBitRange, IdOut)                                                                              \
    X(TuneStatusClear_GetValue, IdOut)                                                                                 \
    X(CtrlMethodMotor_GetMotorType, IdOut)                                                                             \
    X(TuneMode_GetModeCount, Out)                                                                                      \
    X(TuneMode_GetTuneModeNo, IdOut)                                                                                   \
    X(TuneMode_GetMotorType, IdOut)                                                                                    \
    X(TuneMode_GetTuneNameID, IdOut)                                                                                   \
    X(TuneMode_GetCaptionID, IdOut)                                                                                    \
    X(TuneMode_GetWarningMsg, IdOut)                                                                                   \
    X(TuneMode_GetUseOnline, IdOut)                                                                                    \
    X(TuneParam_GetParamCount, Out)                                                                                    \
    X(TuneParam_GetParamNo, IdOut)                                                                                     \
    X(TuneParam_GetOrder, IdOut)                                                                                       \
    X(TuneParam_GetVF, IdOut)                                                                                          \
    X(TuneParam_GetVFPG, IdOut)                                                                                        \
    X(TuneParam_GetOLV, IdOut)                                                                                         \
    X(TuneParam_GetOLV2, IdOut)                                                                                        \
    X(TuneParam_GetOLVPM, IdOut)                                                                                       \
    X(TuneParam_GetAOLVPM, IdOut)                                                                                      \
    X(TuneParam_GetCLVPM, IdOut)                                                                                       \
    X(SelVal_GetValueCount, IdOut)                                                                                     \
    X(SelVal_GetValue, Id2Out)                                                                                         \
    X(SelVal_GetDisp, Id2Out)                                                                                          \
    X(SelVal_GetInvMessageID, Id2Out)                                                                                  \
    X(SelVal_GetDispAll, Id2Text)                                                                                      \
    X(GetResourceString, Id2Text)                                                                                      \
    X(GetResourceMessageId, KeyOut)                                                                                    \
    X(Help_GetQuickStartGuide, Text)                                                                                   \
    X(Help_GetTechnicalManual, Text)                                                                                   \
    X(Help_GetDriveImageLink, Text)                                                                                    \
    X(InvForm_GetFormName, IdText)                                                                                     \
    X(InvForm_GetFormName2, Id2Text)                                                                                   \
    X(InvForm_GetVoltage, IdOut)                                                                                       \
    X(DspUnit_GetUnitName, IdText)

#ifdef TVSIM_DRIVELIB_IMPLEMENTATION
/* The prototypes a library defines (any subset that holds the four required). */
#define TVSIM_DLL_EXPORT __attribute__((visibility("default")))
#define TVSIM_DLL_PROTO_Void(name) int32_t name(void)
#define TVSIM_DLL_PROTO_In(name) int32_t name(int32_t)
#define TVSIM_DLL_PROTO_In2(name) int32_t name(int32_t, int32_t)
#define TVSIM_DLL_PROTO_Out(name) int32_t name(int32_t*)
#define TVSIM_DLL_PROTO_IdOut(name) int32_t name(int32_t, int32_t*)
#define TVSIM_DLL_PROTO_Id2Out(name) int32_t name(int32_t, int32_t, int32_t*)
#define TVSIM_DLL_PROTO_Text(name) int32_t name(int32_t, char16_t*, int32_t)
#define TVSIM_DLL_PROTO_IdText(name) int32_t name(int32_t, int32_t, char16_t*, int32_t)
#define TVSIM_DLL_PROTO_Id2Text(name) int32_t name(int32_t, int32_t, int32_t, char16_t*, int32_t)
#define TVSIM_DLL_PROTO_KeyOut(name) int32_t name(const char16_t*, int32_t*)
#define TVSIM_DLL_PROTO_Preview(name) int32_t name(int32_t, int32_t, int32_t, MRec*, int32_t)
#define TVSIM_DLL_PROTO_Backup(name) int32_t name(uint8_t*, int32_t*)
#define TVSIM_DLL_PROTO_Restore(name) int32_t name(const uint8_t*, int32_t)
#define TVSIM_DLL_PROTO_Frame(name) int32_t name(const uint8_t*, int32_t, uint8_t*, int32_t*)
#define TVSIM_DLL_DECLARE(name, shape) TVSIM_DLL_EXPORT TVSIM_DLL_PROTO_##shape(name);
TVSIM_DRIVE_DLL_EXPORTS(TVSIM_DLL_DECLARE)
#undef TVSIM_DLL_DECLARE
#endif

#ifdef __cplusplus
}
#endif

#endif
