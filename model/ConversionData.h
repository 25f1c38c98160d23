#pragma once
// The conversion rules of the drive database as the drive conversion reads
// them: the conversions offered for a series and software version, and the
// parameter rules of one conversion for one source parameter. The drive
// database object fills the two global records (DrvDatabaseConversion.cpp).

#include "platform/OneBased.h"

#include <QString>
#include <cstdint>

constexpr int32_t kMaxConversionEntries = 100;
constexpr int32_t kMaxConversionSoftwareEntries = 1000;
constexpr int32_t kMaxParameterConversionEntries = 100;

// A target software version of a conversion: its number and its index in the target series.
struct software_conversion_entry {
    int32_t flash_version = 0;
    int32_t flash_index = 0;
};

// One offered conversion.
struct drive_conversion_info {
    QString strConvertDriveSeriesNameID; // the target series' name, upper case
    int32_t intConvertDriveSeriesID = 0;
    int32_t intConvertDriveKVAID = 0; // the conversion's id: it keys the model and parameter rules
    int32_t strSoftConvertFrom = 0;
    QString strSoftConvertTo; // names the target software versions
    // The conversion window's own list of target versions.
    OneBased<software_conversion_entry, kMaxConversionSoftwareEntries> SoftwareConversionSeries;
    int32_t intTotalValidSoftwareEntries = 0;
    QString DutyCycleParameter;
    QString NormalDutyValue;
    QString NormalDuty2Value;
    QString HeavyDutyValue;
    int32_t AbsoluteDriveIndex = 0;
};

struct conversion_series {
    OneBased<drive_conversion_info, kMaxConversionEntries> drive_conversion_series;
    int32_t intTotalValidEntries = 0;
};

// One parameter rule.
struct prm_conversion_info {
    QString source_prm;
    QString source_value;
    QString source_value2;
    QString target_prm1;
    QString target_prm2;
    QString target_prm3;
    QString target_value;
    QString software_version;
    int32_t idType = 0;
};

struct conversion_parameters {
    OneBased<prm_conversion_info, kMaxParameterConversionEntries> conversion_parameter;
    int32_t intTotalParameterEntries = 0;
};

extern conversion_series Drive_Conversion_Series;
extern conversion_parameters Parameter_Conversion_Data;
