#pragma once
// Drive identification: which series, software version, model, control
// method and initialization mode answers on the link, as 1-based catalogue
// indexes. Three scans: the setup dialog's scan over every series (it opens
// the link itself and shows the result in the drive selection lists), the
// same over the open link of a project drive, and the silent scan of the
// project drive's own series.

#include "model/CommSetup.h"
#include "model/TranslationStore.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

class TDriveLink;
class TDriveSelectionSide;
struct Drive_Series_Rec;

// What a scan identified; 0 for not found, initialization mode -1.
struct DriveIdentity {
    int32_t series = 0;
    int32_t version = 0;
    int32_t model = 0;
    int32_t controlMethod = 0;
    int32_t initMode = -1;
};

class TDriveScan
{
public:
    explicit TDriveScan(TDriveLink& link);

    // The dialog scan shows its results in these lists (optional).
    TDriveSelectionSide* Selection = nullptr;
    struct ViewHooks {
        std::function<void()> transferSettings;                // transfer_settings_to_comm_setup
        std::function<void(int32_t percent)> setTestBar;       // Communication_test_bar
        std::function<void(bool visible)> setAbortScanVisible; // BtnAbortScan
    } View;

    // The method by which series s is recognised (-1: not at all).
    static int32_t Select_Scan_Method(int32_t s);
    // True when the drive is the bypass variant of the Sorel series (after its message).
    bool SorelCubeBypass(int32_t intDriveSeriesIndex, const comm_setup_record& Setup);

    bool ScanDriveSerialSetup(bool SHOW_STATUS_WINDOW);
    bool Scan_Drive_Setup(int32_t Drive_Record, int32_t& intDriveSeries, int32_t& intFlashSeries,
                          int32_t& intModelSeries, int32_t& intControlModeSeries, int32_t& intInitModeSeries,
                          bool SHOW_STATUS_WINDOW);
    bool Scan_Drive_Setup_Connected(int32_t Drive_Record, int32_t& intDriveSeries, int32_t& intFlashSeries,
                                    int32_t& intModelSeries, int32_t& intControlModeSeries, int32_t& intInitModeSeries,
                                    bool SHOW_STATUS_WINDOW);

private:
    // What a step of the scan found. Stopped: the user stopped the scan (a
    // read that a stop cut short says nothing about the drive).
    enum class Lookup { Found, NotFound, Unreadable, Stopped };
    struct Step {
        Lookup result = Lookup::NotFound;
        int32_t index = 0;
    };
    struct Reads {
        const comm_setup_record* setup = nullptr;
        QString driveName;
        int32_t retries = 0;
    };
    // How the steps of one series ended.
    enum class SeriesEnd { NextSeries, Ended, Stopped, Bypass };

    // Found when the drive answered, Unreadable when not, Stopped when the scan was stopped.
    Lookup read(const Reads& how, uint32_t address, uint16_t& value);
    Lookup readRam(const comm_setup_record& setup, uint32_t address, uint32_t& value);
    // The identity test of series s (Found: it matches); identityRead tells whether the drive answered it.
    Lookup identityMatches(int32_t s, const comm_setup_record& setup, bool& identityRead);
    Step findVersion(int32_t s, const Reads& how, bool twoRegisters);
    Step findModel(int32_t s, int32_t v, const Reads& how);
    Step findControlMethod(int32_t s, int32_t v, const Reads& how);
    Step findInitMode(int32_t s, int32_t v, const Reads& how, int32_t withoutRegister);
    void showMessage(const QString& key);
    // The scan running now was stopped: Stop Scan or the status window's Abort
    // during the dialog scan, the status window's Abort during a project scan.
    bool stopRequested() const;
    void clearStopScanState();
    void setTestBar(int32_t percent);
    void setAbortScanVisible(bool visible);
    bool projectScan(int32_t Drive_Record, DriveIdentity& out, bool SHOW_STATUS_WINDOW, bool ownSeriesOnly);

    TDriveLink& link_;
    TsiLang texts_;
    bool messageShown_ = false;
    bool projectScan_ = false; // the scan running is a project scan
};
