#pragma once
// The backup of a drive's modified parameters for the maker's mobile
// configuration app: an XML backup list ("CM10 Backup.xml", UTF-8, CR LF)
// packed alone into a zip archive with the extension "cmbkp". The values
// come from the drive data library of the active drive, which answers
// register-protocol frames as the drive would: first the size of its table
// of modified parameters, then the table as register and value pairs. The
// XML lists those parameters readably and carries the raw pairs in one
// Base64 block.

#include "model/DriveRecords.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>

inline const QString kBackupXmlFileName = QStringLiteral("CM10 Backup.xml");
inline const QString kBackupFileExtension = QStringLiteral("cmbkp");
// The places of the table when the library does not give its size register.
constexpr int32_t kBackupDefaultPlaces = 150;
// The fixed id of the register that holds the table's size.
constexpr int32_t kBackupSizeFixedId = 1431;

// What the backup takes from outside the drive record.
struct TBackupDetails {
    QDateTime Update_Time;          // local time of the backup
    QStringList Project_Info_Lines; // the project information as plain-text lines
};

// The value times the multiplier in fixed-point notation with Digits
// decimals (none when below 1), a point as decimal separator, no padding.
QString Backup_Value_Text(int32_t Value, int32_t Digits, double Multiplier);
// "register,value," with both as unsigned 16-bit decimals.
QString Backup_Pair_Text(int32_t Register, int32_t Value);
// The CRC-16/MODBUS of the first Count bytes (all of them when Count <= 0),
// with its bytes swapped: the high byte of the result is the CRC's low byte.
uint16_t Backup_Frame_CRC(const QByteArray& Bytes, int32_t Count);
// The series id with the characters of each pair swapped (an odd last one stays).
QString Backup_Product_Id(const QString& SeriesId);

// The backup is made from the drive data library that serves the drive's
// software version; a drive of the drive database has none.
bool Backup_Source_Available(const Drive_Prm_Array& Drive);

// The backup XML of the active drive record. False when the library refused
// a request or gave a damaged reply (the user was told which).
bool Make_Backup_XML(const Drive_network& Network, const TBackupDetails& Details, QByteArray& Xml);

// Writes the backup XML to FileName. True when the file was written and
// closed; otherwise the user was told why (the library's failure, or "FILE
// ERROR!") and an existing file is left as it was.
bool Write_Backup_XML(const Drive_network& Network, const QString& FileName, const TBackupDetails& Details);

// The archive for the file the user chose ("CM10 Backup.xml" as its one
// entry), written beside FileName and renamed over it only once it is
// complete. True when the archive was saved; on failure the user was told
// why and an existing FileName is unchanged.
bool Save_Backup_Archive(const Drive_network& Network, const QString& FileName, const TBackupDetails& Details);

// The zip archive that holds Content as its one entry EntryName; empty when
// it cannot be made.
QByteArray Backup_Zip_Archive(const QString& EntryName, const QByteArray& Content);
