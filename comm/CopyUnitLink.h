#pragma once
// The drive link's side of the USB parameter copy unit: choosing the serial
// port of the copy unit (and of a platform-series drive's USB serial device)
// by their USB identifiers, reading the copy unit's image block by block with
// the vendor function 66h and finding its drive in the catalogue, and writing
// a project drive's identity and modified parameters into the copy unit from
// the template of its series and software version. The link is opened on the
// copy unit's port for one operation and closed again before it returns.

#include "CopyUnitIdentity.h"
#include "IcfFile.h"
#include "SerialDevices.h"
#include "model/CommSetup.h"
#include "model/TranslationStore.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <functional>

class TCommSetupDialog;
class TDriveLink;
class TDriveSelectionSide;

class TCopyUnitLink
{
public:
    // The image is read in 39 blocks of 16 words, the last of 13.
    static constexpr int kBlockCount = 39;
    static constexpr int kBlockWords = 16;
    static constexpr int kLastBlockWords = 13;
    static constexpr int kMaxEntries = 106;

    TCopyUnitLink(TDriveLink& link, TCommSetupDialog& setup);

    // The drive selection lists that show the copy unit's drive (optional).
    TDriveSelectionSide* Selection = nullptr;
    struct ViewHooks {
        std::function<void(const QString& text)> showSerialSummary; // lblComsetup
    } View;
    // The serial devices the port choice looks at (the PC's, unless a test sets its own).
    std::function<QList<SerialDeviceInfo>()> SerialDevices = SerialDeviceList;

    // The image the write operations fill (a template, then the drive's values).
    TIcfFile icfLoad;

    // Mode 0 when the dialog is shown, 1 before the copy unit is used and
    // when the device arrives: the port of the device, 9600 baud and (mode 1)
    // the serial medium, while the link is not in use for a project drive.
    void SetZendraComport(int32_t Mode);
    void SetQORComport(int32_t Mode);

    // One block of BlockLength words from word BlockOffset; Block receives its 2 x BlockLength bytes.
    bool ReadZendraBlock(uint16_t BlockOffset, uint8_t BlockLength, QByteArray& Block);
    // Reads the image and selects its drive in the drive selection lists; True
    // with ZendraData the image when the catalogue knows the whole drive.
    bool ScanAndReadZendraSetup(QByteArray& ZendraData, bool SHOW_STATUS_WINDOW);

    // Loads the template <series>_<software version>U.icf of project drive Drive_Record into icfLoad.
    bool OpenZendraSetup(int32_t Drive_Record, QByteArray& ZendraData, bool SHOW_STATUS_WINDOW);
    // Puts the drive's control method, model and modified parameters into icfLoad and writes it.
    bool WriteZendraSetup(int32_t Drive_Record, QByteArray& ZendraData, bool SHOW_STATUS_WINDOW);
    // The filling alone, without the link: false when the drive's values do not fit the image.
    bool FillZendraSetup(int32_t Drive_Record);
    // Writes a whole image (the dialog's settings are used), commits it and reads it back as a check.
    bool WriteZendra(const comm_setup_record& Communication_Setup, const QByteArray& Data);
    bool WriteZendraBlock(const comm_setup_record& Communication_Setup, const QByteArray& Data, uint16_t BlockOffset,
                          uint8_t BlockLength);

    // The template file of a series and software version (no file for a series name that is no plain name).
    static QString TemplateFileName(const QString& SeriesName, int32_t FlashVersion);

private:
    // One request of a block, without retries.
    bool readBlockOnce(uint16_t BlockOffset, uint8_t BlockLength, QByteArray& Block);
    // The read-back after the commit, sent as soon as the commit is acknowledged.
    bool readCommittedCheck(QByteArray& check);
    // What the bytes take on the line at the link's baud rate (10 bits each), in milliseconds:
    // a reply wait counts from the end of the request, which leaves the port after the send returns.
    int lineMs(int bytes) const;
    void choosePort(int32_t Mode, uint16_t ProductId);
    void transferSettings();
    void reportOpenFailure();
    void selectFoundDrive(const CopyUnitDrive& found);
    void storedDriveMessage(const QString& key);
    void plainMessage(const QString& key);
    QString text(const QString& key) const { return texts_[key]; }

    TDriveLink& link_;
    TCommSetupDialog& setup_;
    TsiLang texts_;
};
