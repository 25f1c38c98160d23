#pragma once
// The update information file on the update server: which version is there,
// what is new in it and which files make it up. UTF-8 text, one setting per
// line, sections in brackets; lines starting with ';' or '#' are comments:
//
//     [Update]
//     Version=1.2.0
//
//     [WhatsNew]
//     Any text, kept line by line up to the next section.
//
//     [File1]
//     Name=tvsim
//     Size=5123456
//     SHA256=9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08
//     Description=The program
//
// Version has up to four numbers joined by dots, compared number by number
// (1.10 is newer than 1.9, 1.2 equals 1.2.0); only a version newer than the
// program's is installed. Every [File<n>] section names one file by a plain file name: the file lies
// on the server beside the information file, and an update puts it into the
// program folder under that name, only when it has the size (bytes) and the
// SHA-256 (64 hexadecimal digits) stated. Description may be left out. Names
// ending in .sig or .part are not files of an update, and no update names the
// program's update key (tvsim-update-key.pem, in any case, nor the file its link names).
//
// The information file is signed as a whole: beside it on the server lies
// <information file>.sig, 64 bytes of Ed25519 signature over the file's bytes,
// made with the private half of the program's update key. Nothing in the file
// is acted on before that signature verifies. Making one for a release:
//
//     sha256sum tvsim; stat -c %s tvsim      (the SHA256= and Size= values)
//     openssl pkeyutl -sign -rawin -inkey release.key -in TVMAXSIM2.INF -out TVMAXSIM2.INF.sig

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVersionNumber>
#include <cstdint>
#include <optional>

struct TWebUpdateFile {
    QString Name; // empty: left out of the update
    QString Description;
    int64_t Size = -1;
    QByteArray Sha256; // the 32 bytes of the digest
};

struct UpdateInformation {
    QVersionNumber Version;
    QString WhatsNew;
    QList<TWebUpdateFile> Files;
};

// The program's update key in the program folder, when the settings name no other.
inline const QString kUpdateKeyFileName = QStringLiteral("tvsim-update-key.pem");

// The largest information file that is read, in bytes.
constexpr int64_t kUpdateInformationMaxBytes = 1024 * 1024;

// The information in a file's text; nothing, with the reason, when it is not a usable one.
// keyFile: the update key the program uses, which no entry may name either.
std::optional<UpdateInformation> ParseUpdateInformation(const QByteArray& text, QString* error = nullptr,
                                                        const QString& keyFile = QString());
// A name that stays one file in one folder: letters, digits, '.', '_', '-', '+', not starting with '.'.
bool IsPlainUpdateFileName(const QString& name);
// The name, in any case or path form, is that of the update key file, or of
// keyFile's, or of a file keyFile's links lead through (its real file among them).
bool IsUpdateKeyFileName(const QString& name, const QString& keyFile);
// A dotted version number written in full ("1.2.0"); a null version otherwise.
QVersionNumber ParseUpdateVersion(const QString& text);
// The offered version is above the program's own; trailing zeros count for nothing (1.2 = 1.2.0).
bool IsNewerUpdateVersion(const QVersionNumber& offered, const QVersionNumber& own);
