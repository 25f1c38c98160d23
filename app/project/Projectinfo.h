#pragma once
// The project information dialog: the project's name, user name and its
// formatted information text. The text travels as RTF source in
// Project_Network.Project_Info; while the program runs it also lives in the
// temporary file KCM_PROJ_INFO.rtf, which the project file reader writes and
// this dialog reads and writes. Showing it asks the modal seam a question of
// the kind "project-information" whose payload is the dialog
// (TProject_Information*), so tests answer it and may edit the controls first.

#include "model/TranslationStore.h"

#include <QDialog>
#include <cstdint>
#include <functional>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QTextCharFormat;
class QTextEdit;
class QToolButton;

inline const QString kProjectInformationKind = QStringLiteral("project-information");
constexpr int32_t kProjectNameMaxLength = 60;

class TProject_Information : public QDialog
{
    Q_OBJECT
public:
    explicit TProject_Information(QWidget* parent = nullptr);
    ~TProject_Information() override;

    QString Project_Name;
    QString User_Name;
    QString Project_Info;

    // Fills the dialog, shows it and returns its modal result (1 for OK); on OK the three texts are updated.
    int32_t Show_Project_Info(QString& sProjectName, QString& sUsername, QString& sProjectInfo, bool BoolOverwriteInfo);
    void Set_Project_Info(const QString& sProjectName, const QString& sUsername, const QString& sProjectInfo,
                          bool BoolOverwriteInfo);
    // Copies the controls back and marks the project modified when anything changed.
    void Save_Project_Info(QString& sProjectName, QString& sUsername, QString& sProjectInfo);

    // "Clear information", after its question.
    void btnNewClick();
    void CutClick();
    void CopyClick();
    void PasteClick();

    // The main window's help for a topic (the program's help unless replaced); none shows nothing.
    std::function<void(const QString&)> GetHelp;

    QLineEdit* ProjectName_Edit = nullptr;
    QLineEdit* UserName_Edit = nullptr;
    QTextEdit* info_rtf = nullptr;
    QPlainTextEdit* Info_RTF2 = nullptr;
    QComboBox* cmbFont = nullptr;
    QComboBox* cmbFontSize = nullptr;

    TsiLang siLang1;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildDialog();
    QToolButton* toolButton(const QString& name, const QString& text, const QString& hint);
    // Applies a format to the text; BackToText then gives the text the focus
    // (not where the keyboard is on the formatting row).
    void mergeFormat(const QTextCharFormat& format, bool BackToText = true);
    void selectionChanged();
    void fontNameChanged();
    void fontSizeChanged(bool BackToText = true);
    void fontButtonClick();
    void colorButtonClick();
    QWidget* focusedEditor() const;

    QToolButton* boldButton_ = nullptr;
    QToolButton* italicButton_ = nullptr;
    QToolButton* underlineButton_ = nullptr;
    QFont fd_; // the font dialog's font
    bool updatingBoxes_ = false;
};

// Created once at start-up; null before that.
extern TProject_Information* Project_Information;
// The dialog, created when it does not exist yet.
TProject_Information& ProjectInformationDialog();
