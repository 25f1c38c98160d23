#pragma once
// Reading a Ctrlmate drive file for import: its header and parameter list go
// into ImportedCmpFile, its drive series is looked up in the catalogue
// (Imported_Series_ID), and the drive it names is described for the user to
// confirm before the drive conversion builds it.

#include <QString>
#include <cstdint>

// The extension of Ctrlmate drive files, without the dot.
inline const QString kDriveFileExtension = QStringLiteral("cmp");

// What the import shows of the file's drive.
struct TCmpImportIdentity {
    QString Series;
    QString SoftwareVersion;
    QString Model;
    QString ControlMethod;
    QString Information;
};

// Reads the file into ImportedCmpFile (with the header keys and archive
// password of the settings) and sets Imported_Series_ID. False, with the
// reason in Error, when the header or the parameter list cannot be read;
// False with Error empty when the user cancelled the reading.
bool ReadImportedDriveFile(const QString& FileName, QString& Error, uint32_t* NotRegularFile = nullptr);

// The drive series of ImportedCmpFile: the catalogue series of its series
// number, else the one of its series name, else the name as the file gives it.
QString ImportedDriveSeriesName();

// The drive of ImportedCmpFile as the import information shows it.
TCmpImportIdentity ImportedDriveIdentity();
