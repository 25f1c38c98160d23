#pragma once
// What stands for an update's installation under way in a program folder: its
// lock file, which only its owner may open (mode 0600), held locked (flock) by
// the run that installs or mends an installation for as long as it does. No
// other user can open the file, so no lock of theirs stands for an
// installation; the lock ends with that run however it ends.

#include <QString>

class UpdateInstallLock
{
public:
    enum class Taken {
        Held,   // this run holds it now
        Busy,   // another run holds it: an installation is under way
        Failed, // the file cannot be made or opened as a file of this user's own
    };

    UpdateInstallLock() = default;
    // Lets go, removing the file first.
    ~UpdateInstallLock();
    UpdateInstallLock(const UpdateInstallLock&) = delete;
    UpdateInstallLock& operator=(const UpdateInstallLock&) = delete;

    // Takes the lock of the program folder Folder without waiting; Why says why for Failed.
    Taken Take(const QString& Folder, QString& Why);
    // Removes the file while holding it, then lets go.
    void Release();
    bool Held() const { return fd_ >= 0; }

    static QString PathIn(const QString& Folder);

private:
    int fd_ = -1;
    QString path_;
};
