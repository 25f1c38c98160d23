#pragma once
// "Parameter Search": asks for the text that the main window's search box
// then searches the parameters and monitors for. The dialog keeps the last
// text for the rest of the run.
//
// Showing it asks the modal seam a question of the kind "parameter-search"
// whose payload is the dialog (TSearchIt*); a test answers it, may type into
// SearchBox and press SearchButton or CloseButton first.

#include <QDialog>
#include <QString>

class QComboBox;
class QPushButton;
class QValidator;

inline const QString kParameterSearchKind = QStringLiteral("parameter-search");

class TSearchIt : public QDialog
{
    Q_OBJECT
public:
    explicit TSearchIt(QWidget* Parent = nullptr);
    ~TSearchIt() override;

    // The last search text.
    QString SearchStr;

    QComboBox* SearchBox = nullptr;
    QPushButton* SearchButton = nullptr;
    QPushButton* CloseButton = nullptr;

    // Shows the dialog through the modal seam; true when it ended with Search or Enter.
    bool ShowModal();

    void FormShow();
    void SearchButtonClick();
    void CloseButtonClick();
};

// Whether the dialog last ended with Search or Enter.
extern bool boolSearchAccepted;
// Created at start-up; null before that.
extern TSearchIt* SearchIt;
// The dialog, created when it does not exist yet.
TSearchIt& ParameterSearchDialog();

// The characters a search text may hold: every one but "#" and "_".
QValidator* NewSearchTextValidator(QObject* Parent);
constexpr int kSearchTextMaxLength = 60;
