#pragma once
// Opens link targets (hyperlink labels, documents, help pages) with the
// desktop's own application, through QDesktopServices and a checked QUrl,
// never through a shell. A target opens only when it is
//   - an http or https address with a host, or "www." and a host (taken as https),
//   - a mailto link to one plain address, rebuilt with only its subject (no
//     line breaks) and body,
//   - a local file (a file URL, an absolute path or a path relative to the
//     program folder) whose real path, links resolved, is a regular file
//     inside the program folder, read as the program's data files are: the
//     folders up to it and the file itself closed to other users
//     (platform/TrustedFilesReport.h).
// Everything else (other schemes, missing files, files outside the folder) is refused.

#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

namespace platform
{

// The URL a target opens, or nothing when it is refused.
std::optional<QUrl> CheckedLinkUrl(const QString& Target, const QString& ProgramFolder);

// Opens the target when it passes the check; false when it is refused or the
// desktop could not open it. A local file refused for others' access is named
// with the reason, once per start; Refused tells whether that was the reason.
bool OpenLink(const QString& Target, const QString& ProgramFolder);
bool OpenLink(const QString& Target, const QString& ProgramFolder, bool* Refused);

// Opens a file the program itself wrote (an exported report) wherever it
// lies, as long as it is a regular file; false otherwise or when the desktop
// could not open it.
bool OpenWrittenFile(const QString& Path);

// What hands a checked URL to the desktop. Tests put a recorder in its place;
// an empty one restores QDesktopServices::openUrl.
using DesktopUrlOpener = std::function<bool(const QUrl&)>;
void SetDesktopUrlOpener(DesktopUrlOpener Opener);

// True when the desktop has an application for PDF documents. Tests put their
// own answer in its place; an empty one restores the desktop's (xdg-mime).
bool HasPdfViewer();
void SetPdfViewerCheck(std::function<bool()> Check);

} // namespace platform
