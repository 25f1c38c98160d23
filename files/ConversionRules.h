#pragma once
// The parameter conversion of a drive conversion: two passes over the source
// drive's parameters that fill the freshly built target drive, each
// parameter by the drive database's rule rows for it (or copied to the
// target parameter of the same number when it has none), with the lines of
// the conversion log written in the second pass. Works on two records of the
// project network and needs no window.

#include "model/ConversionData.h"
#include "model/DisplayFormatting.h"
#include "model/TranslationStore.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class TConversionLog;

// One parameter of an imported drive file, as the file gives it.
struct TImportedParameter {
    QString Number;
    QString Name;
    QString Value;
};

// What one conversion converts.
struct TConversionRun {
    int32_t Source_Record = 0;
    int32_t Target_Record = 0;
    bool NonKVAOnly = false;  // leave the drive-size dependent parameters at the target's defaults
    bool ModifiedOnly = true; // convert only parameters whose value differs from their default
    int32_t ConversionId = 0; // keys the rule rows
    QString TargetVersion;    // the target software version number as decimal text
    // A conversion from an imported drive file: its parameters are the
    // source, stored into the target record's parameters of the same number
    // (Source_Record is then the target record too).
    bool FromFile = false;
    QList<TImportedParameter> Imported;
};

// Why the last store failed.
enum TConversionStoreError : int32_t {
    cseNone = 0,
    cseNotStored = 1,       // refused by a dependency script or the drive data library
    cseFactoryMode = 2,     // the target parameter is in factory mode for the control method
    cseOutsideLimits = 3,   // below the target's minimum or above its maximum
    cseNoSuchSelection = 4, // not one of the target's selections
};

class TParameterConversion
{
public:
    // A raw or display value of -9999999 is no value.
    static constexpr int32_t kNoRawValue = -9999999;
    static constexpr double kNoDisplayValue = -9999999.0;

    TParameterConversion(TConversionRun Run, TConversionLog* Log);

    // The rule rows of a source parameter; by default the drive database's.
    std::function<const conversion_parameters&(int32_t ConversionId, const QString& Number)> ReadRules;
    // Called after every source parameter of each pass with the count so far.
    std::function<void(int32_t Position)> Progress;

    // Both passes; the log lines are written in the second. Then every
    // parameter both drives have whose value the target does not keep gets
    // a line that says why, unless one says so already.
    void Convert();
    // One pass over the source parameters.
    void Pass(bool Logging);

    // Fills the source parameter's display values for the rules and stores
    // into target parameter t: a display value, a raw value, or (neither
    // given) a copy of the source value. False when the target did not take
    // it; intErrorCode tells why.
    bool Store_Converted_Value(int32_t j, int32_t t, int32_t Raw = kNoRawValue, double Display = kNoDisplayValue);

    // The first shown target parameter of the number (any case); -1 when none.
    int32_t Find_Target_Parameter(const QString& Number) const;
    // The target parameter of the number that is shown, has a register
    // address and is shown for the active control method; -1 when none.
    int32_t Find_Visible_Parameter(const QString& Number) const;
    // The first shown source parameter with the register address; -1 when none.
    int32_t Find_Source_Parameter_By_Address(int32_t Address) const;

    // A name cut or padded to Width characters and followed by three characters.
    static QString Fit_Log_Text(const QString& Text, int Width = 25);
    // The number that a mapping text ("@#@#" number "=" mapped ";" ...) gives the number.
    static QString Get_Mapped_Parameter_Number(const QString& Number, const QString& Mapping);
    // A rule's software version names the target version (whole numbers compared).
    static bool RuleVersionApplies(const QString& RuleVersion, const QString& TargetVersion);

    int32_t intErrorCode = cseNone;
    const TConversionRun& Run() const { return run_; }

private:
    enum class Next { Row, Parameter };
    // Why a source parameter was passed over.
    enum class Skip : uint8_t { None, DriveSize, Default, DisplayOnly, FactoryMode, ControlMethod };
    struct Source;

    void convertParameter(int32_t j);
    void convertImportedParameter(const TImportedParameter& f);
    // The filters of a parameter step that both kinds of source share.
    Skip filterOf(const Source& s, int32_t ControlMethod) const;
    // The closing lines for the values the target does not keep (ConversionKeptValues.cpp).
    void reportUnkeptValues();
    QString shownValue(int32_t Drive_Record, int32_t Index) const;
    void applyRows(Source& s);
    Next applyRow(Source& s, const prm_conversion_info& row);
    Next valueRangeRow(Source& s, const prm_conversion_info& row, bool display);
    Next userParameterRow(Source& s, const prm_conversion_info& row);
    Next boundRow(Source& s, const prm_conversion_info& row, bool minimum);
    Next scaledRow(Source& s, const prm_conversion_info& row, int32_t type);
    Next conditionalCopyRow(Source& s, const prm_conversion_info& row);
    Next multiParameterRow(Source& s, const prm_conversion_info& row);
    Next fixedSettingRow(Source& s, const prm_conversion_info& row);
    Next unsupportedSelectionRow(Source& s, const prm_conversion_info& row);
    void copyToSameNumber(Source& s);

    // Log lines (written only while logging).
    QString text(const char* key) const;
    void noteLine(const QString& Text);
    void errorLine(const Source& s, const QString& Message);
    void convertedLine(const Source& s, int32_t t, const QString& Suffix = {});
    // The line of a failed store: why the target refused it, or Message.
    void storeFailedLine(const Source& s, int32_t t, const QString& Message);
    void format(int32_t Drive_Record, int32_t Index, Parameter_Value_Type Kind, parameter_info& Info,
                int32_t Other = 0) const;

    TConversionRun run_;
    TConversionLog* log_;
    const TsiLang& texts_;
    bool logging_ = false;
    int32_t position_ = 0;
    int32_t attempted_ = 0;            // the raw value of the last store the target refused
    const Source* imported_ = nullptr; // the file parameter being stored
    // What the logging pass wrote, for the closing lines.
    std::vector<Skip> skipped_;           // by source index
    QSet<int32_t> logged_;                // source parameters with a line
    QHash<int32_t, QString> loggedValue_; // target parameter -> the value its last converted line shows
};
