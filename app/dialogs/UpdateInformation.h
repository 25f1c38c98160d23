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
//     Description=The program
//
// Every [File<n>] section names one file by a plain file name: the file lies
// on the server beside the information file, its detached signature beside
// it as <name>.sig, and an update puts it into the program folder under that
// name (names ending in .sig or .part are not files of an update). Size
// (bytes) and Description may be left out.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVersionNumber>
#include <cstdint>
#include <optional>

struct TWebUpdateFile {
    QString Name; // empty: left out of the update
    QString Description;
    int64_t Size = -1; // -1: not stated
};

struct UpdateInformation {
    QVersionNumber Version;
    QString WhatsNew;
    QList<TWebUpdateFile> Files;
};

// The largest information file that is read, in bytes.
constexpr int64_t kUpdateInformationMaxBytes = 1024 * 1024;

// The information in a file's text; nothing, with the reason, when it is not a usable one.
std::optional<UpdateInformation> ParseUpdateInformation(const QByteArray& text, QString* error = nullptr);
// A name that stays one file in one folder: letters, digits, '.', '_', '-', '+', not starting with '.'.
bool IsPlainUpdateFileName(const QString& name);
// A dotted version number written in full ("1.2.0"); a null version otherwise.
QVersionNumber ParseUpdateVersion(const QString& text);
// The offered version is above the program's own; trailing zeros count for nothing (1.2 = 1.2.0).
bool IsNewerUpdateVersion(const QVersionNumber& offered, const QVersionNumber& own);
