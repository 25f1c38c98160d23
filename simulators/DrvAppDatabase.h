#pragma once
// The form that owns the application list's connection: created at start-up
// (after the drive selection dialog), it opens the list beside the program
// and loads it; the main window's close closes it. It is never shown. A list
// that is there but cannot be read is reported once; the program goes on
// without it.

#include "model/ApplicationList.h"

#include <QDialog>

class TDDBApp : public QDialog
{
    Q_OBJECT
public:
    // The list it opens; the program's own by default.
    explicit TDDBApp(QWidget* parent = nullptr, TApplicationList* List = nullptr);
    ~TDDBApp() override;

    // Opens the list (Program_Folder + TVPSIM_APP.KCMTVPAPP) with the database password.
    void FormCreate();
    bool preload_available_applications();
    bool close_application_database();

    bool Application_DB_Online() const { return list_.Application_DB_Online(); }
    int32_t Private_Drive_Record = 0;

private:
    TApplicationList& list_;
};

extern TDDBApp* DDBApp;

// The text shown for a list that cannot be read.
QString ApplicationListDamagedText(const QString& Reason);
