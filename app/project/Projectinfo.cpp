/*
 * Shows and edits the name, user and formatted information text of a project, and writes them back
 * when the dialog is accepted. Show_Project_Info fills the controls, runs the dialog through the
 * modal seam and, on mrOk, lets the save step compare old and new values and mark the project as
 * modified. The information text travels as RTF through a scratch file, which can take precedence
 * over the text passed in. Formatting runs both ways: the tool row merges single properties into
 * the text, and each move of the cursor or selection sets the tool row from the text, with the
 * combo boxes' signals blocked so that the two do not drive each other.
 */
#include "Projectinfo.h"

#include "app/dialogs/InformationWindows.h"
#include "drivedata/TaggedTextFile.h"
#include "files/FileProject.h"
#include "model/DriveRecords.h"
#include "model/ProjectModified.h"
#include "model/TranslationHandling.h"
#include "platform/DialogPresenter.h"
#include "platform/Messages.h"
#include "platform/ModalSeam.h"
#include "platform/RichTextRtf.h"
#include "platform/uHelp.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

TProject_Information* Project_Information = nullptr;

// Built at the first call and shared from then on. It has no parent that would delete it; once it
// is deleted, its destructor clears the pointer and the next call builds a new one.
TProject_Information& ProjectInformationDialog()
{
    if (!Project_Information)
        Project_Information = new TProject_Information;
    return *Project_Information;
}

namespace
{

const int kFontSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

// Enter in the size box applies the size and goes no further.
class EnterSwallower : public QObject
{
public:
    EnterSwallower(QObject* parent, std::function<void()> onEnter) : QObject(parent), onEnter_(std::move(onEnter)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                onEnter_();
                // Returning true keeps the key from the size box and from the dialog; otherwise
                // Enter would go on to the default button, Ok, and close the dialog.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> onEnter_;
};

} // namespace

TProject_Information::TProject_Information(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Project_Information"));
    GetHelp = ShowHelpTopic;
    siLang1.add(QStringLiteral("IDS_10"), QStringLiteral("Clear project information?"));
    siLang1.ActiveLanguage = ActiveLanguageIndex();
    buildDialog();
    modal::registerPresenter(kProjectInformationKind, ExecDialogPayload<TProject_Information>);
    // Creation: empty texts, the editor's font from the font dialog's.
    Project_Name.clear();
    User_Name.clear();
    ProjectName_Edit->clear();
    UserName_Edit->clear();
    info_rtf->clear();
    QTextCharFormat f;
    f.setFontFamilies({fd_.family()});
    f.setFontPointSize(fd_.pointSizeF());
    f.setFontWeight(fd_.bold() ? QFont::Bold : QFont::Normal);
    f.setFontItalic(fd_.italic());
    info_rtf->setCurrentCharFormat(f);
    // Called directly so that the tool row shows the starting format even if setting it moved no
    // cursor and sent no signal.
    selectionChanged();
}

// The check matters for a dialog created apart from the shared one: its end must not clear a
// pointer to another instance.
TProject_Information::~TProject_Information()
{
    if (Project_Information == this)
        Project_Information = nullptr;
}

// The focus policy set here is what makes Cut, Copy and Paste work with the mouse: focusedEditor
// looks for the edit that has the focus at the moment of the click.
QToolButton* TProject_Information::toolButton(const QString& name, const QString& text, const QString& hint)
{
    auto* b = new QToolButton(this);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(hint);
    // Reached by Tab; a click leaves the focus with the edit that has it.
    b->setFocusPolicy(Qt::TabFocus);
    b->setAutoRaise(true);
    return b;
}

// Creates the controls first, then the tab order and the size, and connects the signals last, so
// that filling the boxes does not run handlers on a dialog that is half built.
void TProject_Information::buildDialog()
{
    setWindowTitle(QStringLiteral("Project Information"));
    setModal(true);
    // The starting font: the constructor takes the first text format from it, and showEvent the
    // family selected in the font box.
    fd_ = QFont(QStringLiteral("Arial"), 10);

    auto* layout = new QVBoxLayout(this);
    auto* names = new QGridLayout;
    ProjectName_Edit = new QLineEdit(this);
    ProjectName_Edit->setObjectName(QStringLiteral("ProjectName_Edit"));
    ProjectName_Edit->setMaxLength(kProjectNameMaxLength);
    UserName_Edit = new QLineEdit(this);
    UserName_Edit->setObjectName(QStringLiteral("UserName_Edit"));
    UserName_Edit->setMaxLength(kProjectNameMaxLength);
    names->addWidget(new QLabel(QStringLiteral("Project Name"), this), 0, 0);
    names->addWidget(ProjectName_Edit, 0, 1);
    names->addWidget(new QLabel(QStringLiteral("User Name"), this), 1, 0);
    names->addWidget(UserName_Edit, 1, 1);
    layout->addLayout(names);

    auto* tools = new QHBoxLayout;
    cmbFont = new QComboBox(this);
    cmbFont->setObjectName(QStringLiteral("cmbFont"));
    cmbFont->addItems(QFontDatabase::families());
    cmbFont->setFocusPolicy(Qt::StrongFocus);
    // Room for a family name such as "DejaVu Sans Mono" whatever the tool row needs.
    cmbFont->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cmbFont->setMinimumContentsLength(18);
    cmbFontSize = new QComboBox(this);
    cmbFontSize->setObjectName(QStringLiteral("cmbFontSize"));
    cmbFontSize->setEditable(true);
    for (int size : kFontSizes)
        cmbFontSize->addItem(QString::number(size));
    cmbFontSize->setFixedWidth(64);
    tools->addWidget(cmbFont, 1);
    tools->addWidget(cmbFontSize);
    QToolButton* font = toolButton(QStringLiteral("btnFont"), QStringLiteral("Font..."), QStringLiteral("Font"));
    QToolButton* color =
        toolButton(QStringLiteral("btnFontColor"), QStringLiteral("Colour..."), QStringLiteral("Font colour"));
    boldButton_ = toolButton(QStringLiteral("btnBold"), QStringLiteral("B"), QStringLiteral("Bold"));
    italicButton_ = toolButton(QStringLiteral("btnItalic"), QStringLiteral("I"), QStringLiteral("Italic"));
    underlineButton_ = toolButton(QStringLiteral("btnUnderline"), QStringLiteral("U"), QStringLiteral("Underline"));
    // Checkable, so that clicked carries the new state to the handlers below and selectionChanged
    // can show the format at the cursor.
    for (QToolButton* b : {boldButton_, italicButton_, underlineButton_})
        b->setCheckable(true);
    QToolButton* left =
        toolButton(QStringLiteral("btnAlignLeft"), QStringLiteral("Left"), QStringLiteral("Align left"));
    QToolButton* centre =
        toolButton(QStringLiteral("btnAlignCenter"), QStringLiteral("Centre"), QStringLiteral("Centre"));
    QToolButton* right =
        toolButton(QStringLiteral("btnAlignRight"), QStringLiteral("Right"), QStringLiteral("Align right"));
    QToolButton* cut = toolButton(QStringLiteral("btnCut"), QStringLiteral("Cut"), QStringLiteral("Cut"));
    QToolButton* copy = toolButton(QStringLiteral("btnCopy"), QStringLiteral("Copy"), QStringLiteral("Copy"));
    QToolButton* paste = toolButton(QStringLiteral("btnPaste"), QStringLiteral("Paste"), QStringLiteral("Paste"));
    for (QToolButton* b :
         {font, color, boldButton_, italicButton_, underlineButton_, left, centre, right, cut, copy, paste})
        tools->addWidget(b);
    layout->addLayout(tools);

    info_rtf = new QTextEdit(this);
    info_rtf->setObjectName(QStringLiteral("info_rtf"));
    info_rtf->setAcceptRichText(true);
    info_rtf->setTabChangesFocus(true); // the text holds no tabs: Tab moves on to the buttons
    layout->addWidget(info_rtf, 1);
    // Never shown: it receives the RTF source as plain text, as Save_Project_Info read it back
    // from the scratch file.
    Info_RTF2 = new QPlainTextEdit(this);
    Info_RTF2->setObjectName(QStringLiteral("Info_RTF2"));
    Info_RTF2->hide();

    auto* buttons = new QHBoxLayout;
    auto* clear = new QPushButton(QStringLiteral("Clear information"), this);
    clear->setObjectName(QStringLiteral("btnNew"));
    auto* help = new QPushButton(QStringLiteral("&Help"), this);
    help->setObjectName(QStringLiteral("btnHelp"));
    auto* ok = new QPushButton(QStringLiteral("&Ok"), this);
    ok->setObjectName(QStringLiteral("btnOk"));
    ok->setDefault(true); // Enter in the edits accepts; a focused button takes Enter itself
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(clear);
    buttons->addStretch(1);
    buttons->addWidget(help);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // Tab follows the texts in the order they are read, then the buttons, then
    // the formatting row from its font box to Paste, and round again: one
    // closed chain, the same every round.
    const QList<QWidget*> tabOrder = {ProjectName_Edit,
                                      UserName_Edit,
                                      info_rtf,
                                      clear,
                                      help,
                                      ok,
                                      cancel,
                                      cmbFont,
                                      cmbFontSize,
                                      font,
                                      color,
                                      boldButton_,
                                      italicButton_,
                                      underlineButton_,
                                      left,
                                      centre,
                                      right,
                                      cut,
                                      copy,
                                      paste};
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
    setTabOrder(tabOrder.last(), tabOrder.first());
    // At least 720 x 480, or more where the layout needs it; the next line then fixes that size
    // for good.
    resize(layout->minimumSize().expandedTo(QSize(720, 480)));
    setFixedSize(size());

    connect(ok, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(cancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(clear, &QPushButton::clicked, this, &TProject_Information::btnNewClick);
    connect(help, &QPushButton::clicked, this, [this] {
        if (GetHelp)
            GetHelp(help_topic::Starting_a_New_Project);
    });
    connect(cut, &QToolButton::clicked, this, &TProject_Information::CutClick);
    connect(copy, &QToolButton::clicked, this, &TProject_Information::CopyClick);
    connect(paste, &QToolButton::clicked, this, &TProject_Information::PasteClick);
    connect(font, &QToolButton::clicked, this, &TProject_Information::fontButtonClick);
    connect(color, &QToolButton::clicked, this, &TProject_Information::colorButtonClick);
    // The format holds the weight alone, so merging it leaves font, size and colour as they are.
    // After a mouse click the text gets the focus; a button reached by Tab and pressed by key
    // keeps it, so the user can go on along the row. Italic and underline work the same way.
    connect(boldButton_, &QToolButton::clicked, this, [this](bool on) {
        QTextCharFormat f;
        f.setFontWeight(on ? QFont::Bold : QFont::Normal);
        mergeFormat(f, !boldButton_->hasFocus());
    });
    connect(italicButton_, &QToolButton::clicked, this, [this](bool on) {
        QTextCharFormat f;
        f.setFontItalic(on);
        mergeFormat(f, !italicButton_->hasFocus());
    });
    connect(underlineButton_, &QToolButton::clicked, this, [this](bool on) {
        QTextCharFormat f;
        f.setFontUnderline(on);
        mergeFormat(f, !underlineButton_->hasFocus());
    });
    // Alignment belongs to the paragraph and not to the characters, so these three set it on the
    // editor directly instead of going through mergeFormat.
    connect(left, &QToolButton::clicked, this, [this] { info_rtf->setAlignment(Qt::AlignLeft); });
    connect(centre, &QToolButton::clicked, this, [this] { info_rtf->setAlignment(Qt::AlignHCenter); });
    connect(right, &QToolButton::clicked, this, [this] { info_rtf->setAlignment(Qt::AlignRight); });
    // Both signals are needed: the cursor can move with nothing selected, and a selection can be
    // dropped while the cursor stays. When both arrive the handler runs twice, which does no harm
    // as it just displays the current format.
    connect(info_rtf, &QTextEdit::cursorPositionChanged, this, &TProject_Information::selectionChanged);
    connect(info_rtf, &QTextEdit::selectionChanged, this, &TProject_Information::selectionChanged);
    // Connected after the families were added: filling the box selects an entry, and
    // fontNameChanged would then have put that family into fd_ in place of Arial.
    connect(cmbFont, &QComboBox::currentTextChanged, this, &TProject_Information::fontNameChanged);
    // Chosen in the size box (also as it is left with a size of its list): the
    // text takes the focus back, unless the focus has gone on to another control.
    connect(cmbFontSize, &QComboBox::activated, this, [this] {
        const QWidget* focus = QApplication::focusWidget();
        // True without a focus, with the focus in the size box or its line edit, and with it in
        // another window such as the box's open list, because isAncestorOf finds widgets of the
        // same window only. False once another control of this dialog has it.
        fontSizeChanged(!focus || focus == cmbFontSize || !isAncestorOf(focus) || cmbFontSize->isAncestorOf(focus));
    });
    // Left by Tab or a click, the size box leaves the focus where it goes.
    connect(cmbFontSize->lineEdit(), &QLineEdit::editingFinished, this, [this] { fontSizeChanged(false); });
    // The filter sits on the line edit because that is where an editable combo box receives its
    // keys.
    cmbFontSize->lineEdit()->installEventFilter(new EnterSwallower(this, [this] { fontSizeChanged(); }));
}

void TProject_Information::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    const int index = cmbFont->findText(fd_.family());
    if (index >= 0) {
        // Without the blocker, selecting the family would run fontNameChanged and merge it into
        // the text merely because the dialog was shown.
        const QSignalBlocker block(cmbFont);
        cmbFont->setCurrentIndex(index);
    }
    ProjectName_Edit->setFocus();
}

// Changes just the properties set in format, on the selection or, with nothing selected, on what
// is typed next. The focus moves to the text only while the dialog is visible.
void TProject_Information::mergeFormat(const QTextCharFormat& format, bool BackToText)
{
    info_rtf->mergeCurrentCharFormat(format);
    if (BackToText && isVisible())
        info_rtf->setFocus();
}

// Copies the format at the cursor into the tool row. The blockers are essential: selecting a
// family in the font box would otherwise run fontNameChanged and give a selection of mixed fonts
// that one family.
void TProject_Information::selectionChanged()
{
    const QTextCharFormat f = info_rtf->currentCharFormat();
    const QSignalBlocker blockFont(cmbFont);
    const QSignalBlocker blockSize(cmbFontSize);
    const QStringList families = f.fontFamilies().toStringList();
    const QString family = families.isEmpty() ? info_rtf->document()->defaultFont().family() : families.first();
    if (const int i = cmbFont->findText(family); i >= 0)
        cmbFont->setCurrentIndex(i);
    else
        cmbFont->setEditText(family);
    // A format without a size of its own reports 0; the document's default size is shown then. The
    // box shows whole points, so 10.4 appears as 10 while the text keeps 10.4.
    const double pt = f.fontPointSize() > 0 ? f.fontPointSize() : info_rtf->document()->defaultFont().pointSizeF();
    cmbFontSize->setEditText(QString::number(qRound(pt)));
    // Weights above bold also show as bold, a demi-bold does not. The three buttons need no
    // blocker, as setChecked does not send clicked.
    boldButton_->setChecked(f.fontWeight() >= QFont::Bold);
    italicButton_->setChecked(f.fontItalic());
    underlineButton_->setChecked(f.fontUnderline());
}

void TProject_Information::fontNameChanged()
{
    const QString name = cmbFont->currentText();
    fd_.setFamily(name);
    if (cmbFont->currentIndex() >= 0) {
        QTextCharFormat f;
        f.setFontFamilies({name});
        mergeFormat(f, !cmbFont->hasFocus()); // the arrow keys go on along the list
    }
}

// Empty input changes nothing. Text that is no whole number, or one below 1, counts as 10: "abc",
// "10.5" and "0" all give 10. Larger values stop at 1638, so "2000" gives 1638.
void TProject_Information::fontSizeChanged(bool BackToText)
{
    const QString text = cmbFontSize->currentText().trimmed();
    if (text.isEmpty())
        return;
    bool ok = false;
    int size = text.toInt(&ok);
    if (!ok || size < 1)
        size = 10;
    size = std::min(size, 1638);
    fd_.setPointSize(size);
    QTextCharFormat f;
    f.setFontPointSize(size);
    mergeFormat(f, BackToText);
}

void TProject_Information::fontButtonClick()
{
    QFont current = info_rtf->currentCharFormat().font();
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, current, this, QStringLiteral("Font"));
    if (!ok)
        return;
    QTextCharFormat f;
    f.setFontFamilies({chosen.family()});
    // Keeps the size between 1 and 72 points: 90 becomes 72, and the -1 that a font sized in
    // pixels reports becomes 1. fd_ below keeps the font as chosen.
    f.setFontPointSize(std::clamp(chosen.pointSizeF(), 1.0, 72.0));
    f.setFontWeight(chosen.bold() ? QFont::Bold : QFont::Normal);
    f.setFontItalic(chosen.italic());
    f.setFontUnderline(chosen.underline());
    fd_ = chosen;
    mergeFormat(f);
}

void TProject_Information::colorButtonClick()
{
    const QColor current = info_rtf->textColor();
    const QColor chosen = QColorDialog::getColor(current, this, QStringLiteral("Colour"));
    // The colour dialog reports Cancel as an invalid colour; the text then keeps its own.
    if (!chosen.isValid())
        return;
    QTextCharFormat f;
    f.setForeground(chosen);
    mergeFormat(f);
}

// Null when the focus is on none of the three editors; Cut, Copy and Paste then do nothing.
QWidget* TProject_Information::focusedEditor() const
{
    for (QWidget* w : {static_cast<QWidget*>(ProjectName_Edit), static_cast<QWidget*>(UserName_Edit),
                       static_cast<QWidget*>(info_rtf)})
        if (w->hasFocus())
            return w;
    return nullptr;
}

void TProject_Information::CutClick()
{
    QWidget* w = focusedEditor();
    // The line edits and the text edit share no base class with cut, hence the two branches. A
    // null w fails both tests.
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->cut();
    else if (w == info_rtf)
        info_rtf->cut();
}

void TProject_Information::CopyClick()
{
    QWidget* w = focusedEditor();
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->copy();
    else if (w == info_rtf)
        info_rtf->copy();
}

// A name edit takes only as much as its maximum length allows; the information text accepts
// formatted text as well.
void TProject_Information::PasteClick()
{
    QWidget* w = focusedEditor();
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->paste();
    else if (w == info_rtf)
        info_rtf->paste();
}

// Empties the dialog's own fields. The project's strings change only when the dialog is then
// accepted and Save_Project_Info runs.
void TProject_Information::btnNewClick()
{
    // The user asked to clear: Enter confirms it (the dialog's Cancel still keeps everything).
    if (MessageDlg(siLang1[QStringLiteral("IDS_10")], TMsgDlgType::mtConfirmation, mbYes | mbCancel, this, mbYes) !=
        mrYes)
        return;
    Project_Name.clear();
    User_Name.clear();
    ProjectName_Edit->clear();
    UserName_Edit->clear();
    info_rtf->clear();
}

// An empty information text clears the editor without looking at the scratch file. Otherwise
// BoolOverwriteInfo decides: true first writes the given text to the file, false leaves the file
// as it is, so its content is shown in place of sProjectInfo whenever it can be read.
void TProject_Information::Set_Project_Info(const QString& sProjectName, const QString& sUsername,
                                            const QString& sProjectInfo, bool BoolOverwriteInfo)
{
    ProjectName_Edit->setText(sProjectName);
    UserName_Edit->setText(sUsername);
    if (sProjectInfo.isEmpty()) {
        info_rtf->clear();
    } else {
        if (BoolOverwriteInfo)
            Write_Ansi_Scratch_Lines(Project_Info_File_Name(), sProjectInfo.split(u'\n'));
        QStringList lines;
        // The temporary file holds the text of the project read or edited last;
        // when it cannot be read, the project's own text is shown.
        const bool read = Read_Ansi_Text_Lines(Project_Info_File_Name(), lines) == 0;
        RtfToDocument(read ? lines.join(u'\n') : sProjectInfo, *info_rtf->document());
    }
    // Loading the text may have marked the document as modified. Without this reset,
    // Save_Project_Info would take an untouched text for an edited one and generate its RTF anew.
    info_rtf->document()->setModified(false);
    selectionChanged();
}

void TProject_Information::Save_Project_Info(QString& sProjectName, QString& sUsername, QString& sProjectInfo)
{
    // The parameters are both input and output and are overwritten below, so the old values are
    // kept for the comparison at the end.
    const QString oldName = sProjectName;
    const QString oldUser = sUsername;
    const QString oldInfo = sProjectInfo;
    sProjectName = ProjectName_Edit->text();
    sUsername = UserName_Edit->text();
    // An information text nobody touched stays exactly as the project has it.
    if (info_rtf->document()->isModified() || (oldInfo.isEmpty() != info_rtf->document()->isEmpty())) {
        // An empty document is stored as an empty string, not as RTF without text, because both
        // this method and Set_Project_Info recognise a missing text by isEmpty.
        const QString rtf = info_rtf->document()->isEmpty() ? QString() : DocumentToRtf(*info_rtf->document());
        QStringList lines;
        Info_RTF2->clear();
        // The project receives what the file gives back, not the string just generated, so project
        // and scratch file hold the same text afterwards.
        if (Write_Ansi_Scratch_Lines(Project_Info_File_Name(), rtf.split(u'\n')) == 0 &&
            Read_Ansi_Text_Lines(Project_Info_File_Name(), lines) == 0) {
            Info_RTF2->setPlainText(lines.join(u'\n'));
            sProjectInfo = lines.join(u'\n');
        }
        // Otherwise the previous text stays: the file could not be written or read back.
    }
    // Compared by value: accepting the dialog without a change, or after typing a name and
    // restoring it, does not mark the project.
    if (sProjectName != oldName || sUsername != oldUser || sProjectInfo != oldInfo)
        MarkProjectModified();
}

// The three strings change only on mrOk; with another result they stay as passed. The scratch file
// is different: with BoolOverwriteInfo and a text that is not empty, it is written before the
// dialog opens, so cancelling does not bring back its earlier content.
int32_t TProject_Information::Show_Project_Info(QString& sProjectName, QString& sUsername, QString& sProjectInfo,
                                                bool BoolOverwriteInfo)
{
    Set_Project_Info(sProjectName, sUsername, sProjectInfo, BoolOverwriteInfo);
    const int32_t result = AskWithDialog(this, kProjectInformationKind);
    if (result == mrOk)
        Save_Project_Info(sProjectName, sUsername, sProjectInfo);
    return result;
}
