#pragma once
// Puts the files of a checked update into the program folder all together or
// not at all. Each file is first copied beside its old one under a hidden
// name, checked once more against its size and SHA-256 as it is copied; then
// each is renamed over its old one, which is kept aside under another hidden
// name. On any failure every old file is put back and every new one removed.

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

struct UpdateFileToInstall {
    QString Name;   // a plain file name in the program folder
    QString Source; // the downloaded file
    int64_t Size = -1;
    QByteArray Sha256;
};

// Replaces `to` by `from` in one step; false when it cannot.
using ReplaceFileFunction = std::function<bool(const QString& from, const QString& to)>;

// Installs the files into folder; empty when every one is in place, else why none is.
QString InstallUpdateFiles(const QList<UpdateFileToInstall>& files, const QString& folder,
                           const ReplaceFileFunction& replaceFile = {});

// The SHA-256 of a file's bytes, read in pieces; nothing when it cannot be read.
std::optional<QByteArray> Sha256OfFile(const QString& path);
