#pragma once
// The drive conversion of a project drive: the conversion targets that the
// drive database offers for the drive's series and software version, the
// target software versions and models they list, the suggested model of the
// same size for the duty the drive runs in, the checks of control method and
// initialization mode, and the conversion itself into a second drive record
// with its log. The Drive Conversion window shows the lists and asks; this
// class decides. Until the converted drive is accepted the project network
// can be put back exactly as it was.

#include "CmpFile.h"
#include "ConversionLog.h"
#include "model/DriveRecordBackup.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

enum class TDutyChoice { Normal, Normal2, Heavy };

// Which duty button the source drive's duty parameter checks, and whether
// its handler (the size lookup) runs.
struct TDutyPreset {
    TDutyChoice Checked = TDutyChoice::Normal;
    bool RunHandler = true;
};

// What the window's controls hold when Go! is pressed.
struct TConversionChoice {
    int32_t SeriesItem = 0;  // from 0
    int32_t VersionItem = 0; // from 0
    int32_t ModelItem = 0;   // from 0
    bool NonKVAOnly = false;
    bool ModifiedOnly = true;
};

enum class TConversionOutcome {
    Refused,      // a check failed; nothing changed
    Cancelled,    // the user declined a size question; nothing changed
    TablesFailed, // the target drive could not be built; the network is as it was
    Converted,    // the target record holds the converted drive
    NoParameters, // an imported file without parameters: the drive was built, nothing converted
};

// The drive file being imported and the name of its drive series.
extern TCmpFile ImportedCmpFile;
extern QString Imported_Series_ID;

class TDriveConversion
{
public:
    TDriveConversion();
    ~TDriveConversion();

    // The source drive and its catalogue indexes.
    int32_t Private_Drive_Record = 0;
    int32_t intConvertFromDriveSeriesIndex = 0;
    int32_t intConvertFromFlashSeriesIndex = 0;
    int32_t intConvertFromModelSeriesIndex = 0;
    int32_t intConvertFromControlModeIndex = 0;
    int32_t intConvertFromInitModeIndex = 0;
    // The texts of the source drive: series name, software version, model and control method.
    QString SourceSeries;
    QString SourceVersion;
    QString SourceModel;
    QString SourceControlMethod;

    // The suggested target size (kVA id); -1 when the database has none.
    int32_t intTmpKVAValue = -1;
    // The record that receives the converted drive.
    int32_t TEMP_RECORD_ACTIVE = 2;
    // A conversion completed and TEMP_RECORD_ACTIVE holds the converted drive.
    bool bool_temp_record_available = false;

    // Opening for a project drive: the source, the conversion targets, the
    // series, software version and model lists and the duty. False (after
    // telling the user) when the drive's series offers no conversion.
    bool Open(int32_t Drive_Record);
    // Opening for the drive of ImportedCmpFile (series Imported_Series_ID),
    // which is converted into Drive_Record itself. False (after telling the
    // user) when the database offers no conversion for the file's series and
    // software version.
    bool OpenImported(int32_t Drive_Record);
    // The source is ImportedCmpFile.
    bool ImportMode = false;

    // The series list: one item per conversion target whose series is in the catalogue.
    const QStringList& SeriesItems() const { return seriesItems_; }
    // The conversion entry (from 1) of a series item; 0 for none.
    int32_t EntryOfSeriesItem(int32_t SeriesItem) const;
    // Rebuilds the entry's target software versions; the items and the
    // preselected item (the last with the option to default to the latest
    // software, else the first). False when none is listed.
    bool Update_Software_Version_Series(int32_t SeriesItem, QStringList& Items, int32_t& Selected);
    // The display names of the models of a listed target version, and the
    // item of the last model of size Kva (the first when none has it).
    QStringList ModelItems(int32_t SeriesItem, int32_t VersionItem) const;
    int32_t ModelItemOfSize(int32_t SeriesItem, int32_t VersionItem, int32_t Kva) const;
    // The kVA id of a model item; -1 for none.
    int32_t ModelSize(int32_t SeriesItem, int32_t VersionItem, int32_t ModelItem) const;
    // The target series' text (its display name) and a version's.
    QString TargetSeriesText(int32_t SeriesItem) const;
    QString TargetVersionText(int32_t SeriesItem, int32_t VersionItem) const;

    // The duty buttons as the source drive's duty parameter sets them.
    TDutyPreset DutyPreset(int32_t SeriesItem) const;
    // The suggested size for the source model at the duty: intTmpKVAValue.
    void LookUpSize(int32_t SeriesItem, TDutyChoice Duty);

    // The Go! button: checks, size questions, the target record built and
    // converted, the log written. On a mismatch of the sizes the choice's
    // NonKVAOnly is forced on.
    TConversionOutcome Go(TConversionChoice& Choice, TConversionLog& Log);

    // The converted drive stays in the project (the caller makes it the active drive).
    void Accept();
    // Puts the network back as it was before the first conversion.
    void Discard();

    // The software versions named by a target list text: every run of digits is one whole version number.
    static QList<int32_t> NamedVersions(const QString& SoftConvertTo);

private:
    QString text(const char* key) const;
    bool openTargets(bool BySeriesNameOnly);
    TConversionOutcome goImported(TConversionChoice& Choice, TConversionLog& Log);
    // The target version's control method or initialization mode of a drive file's value; 0 when none.
    int32_t fileControlMethod(int32_t SeriesItem, int32_t VersionItem) const;
    int32_t fileInitMode(int32_t SeriesItem, int32_t VersionItem) const;
    void writeSeriesLines(const TConversionChoice& Choice, TConversionLog& Log) const;
    bool checkControlMethods(int32_t SeriesItem, int32_t VersionItem, int32_t& TargetControlMethod) const;
    bool checkInitMode(int32_t SeriesItem, int32_t VersionItem, int32_t& TargetInitMode) const;
    QString unsupportedComment(int32_t SeriesItem, const char* WhatKey) const;
    bool confirmSizes(TConversionChoice& Choice);
    void keepNetwork();
    bool prepareTarget(int32_t T, int32_t Series, int32_t VersionIndex, const TConversionChoice& Choice,
                       int32_t ControlMethod, int32_t InitMode);
    void restoreNetwork();
    void writeHeader(const TConversionChoice& Choice, TConversionLog& Log) const;

    QStringList seriesItems_;
    QList<int32_t> seriesEntries_;
    TDriveRecordBackup backup_;
    int32_t keptDriveCount_ = 0;
    QList<int32_t> keptConversionIds_;
};
