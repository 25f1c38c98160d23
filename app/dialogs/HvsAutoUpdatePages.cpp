// The pages of the update dialog and the wiring of their controls.

#include "HvsAutoUpdate.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace
{

// The font is copied, changed and set back, so a heading keeps the family of the label's own font
// and differs in size, weight and colour. The parent owns the label.
QLabel* updatePageHeading(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setPointSize(13);
    f.setBold(true);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: #0056B9;"));
    return l;
}

// Word wrap lets a long sentence run over several lines instead of widening the dialog.
QLabel* updatePageText(const QString& text, QWidget* parent, bool bold = false)
{
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

// The object name lets findChild or a style sheet pick out one button, so the callers pass a
// different name for each.
QPushButton* updatePageButton(const QString& name, const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setMinimumWidth(110);
    // Qt makes push buttons in a dialog auto-default, and Enter typed in a field such as the proxy
    // address could then press one. With this off, a button needs a click, Space or its Alt
    // letter.
    b->setAutoDefault(false);
    return b;
}

// A page: its heading, a body the caller fills and a row of buttons on the right.
struct UpdatePage {
    // Owned by the stack, which deletes the page along with itself.
    QWidget* widget;
    // Belongs to the page's outer layout and takes the spare height, which keeps the button row at
    // the bottom.
    QVBoxLayout* body;
    // Begins with a stretch, so buttons added later stand at the right edge in the order they are
    // added.
    QHBoxLayout* buttons;
};

// A page's index is the number of pages made before it, so the order of the calls in buildPages
// fixes the numbers 0 to 8. The returned pointers are borrowed: Qt's parents and layouts own the
// objects, and the caller may overwrite the struct with the next page.
UpdatePage makeUpdatePage(QStackedWidget* stack, const QString& name, const QString& title)
{
    auto* w = new QWidget(stack);
    w->setObjectName(name);
    auto* outer = new QVBoxLayout(w);
    outer->setContentsMargins(24, 18, 24, 14);
    outer->addWidget(updatePageHeading(title, w));
    auto* body = new QVBoxLayout;
    body->setSpacing(8);
    outer->addLayout(body, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    outer->addLayout(buttons);
    stack->addWidget(w);
    return {w, body, buttons};
}

} // namespace

// Makes the dialog's layout and then the nine pages in turn, with p standing for the page in hand.
// Run it once, before other code uses the controls it stores in members: a widget takes just one
// layout, and a second run would point the members at new controls. A page inserted in the middle
// shifts the index of those after it.
void TUpdateAvailableDialog::buildPages()
{
    auto* layout = new QVBoxLayout(this);
    // The pages bring their own margins, so the dialog adds none around the stack.
    layout->setContentsMargins(0, 0, 0, 0);
    PageControl = new QStackedWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    layout->addWidget(PageControl);
    // Pages 0 and 1 each get a proxy button of their own, since a widget can sit on one page only;
    // both lead to the same slot.
    auto proxyButton = [this](QWidget* parent, const QString& name) {
        QPushButton* b = updatePageButton(name, QStringLiteral("&Proxy Settings"), parent);
        connect(b, &QPushButton::clicked, this, &TUpdateAvailableDialog::ProxySettingsClick);
        return b;
    };
    // The click only stores a number in boolUpdateStatus: 1 for Next or Restart Now, 2 for Cancel.
    // It neither turns the page nor closes the dialog, so whoever reads the number has to do that.
    // The answer is captured by value because the parameter is gone by the time of the click.
    auto answerButton = [this](QWidget* parent, const QString& name, const QString& text, int32_t answer) {
        QPushButton* b = updatePageButton(name, text, parent);
        connect(b, &QPushButton::clicked, this, [this, answer] { boolUpdateStatus = answer; });
        return b;
    };

    // 0: the first-start question.
    UpdatePage p =
        makeUpdatePage(PageControl, QStringLiteral("Page0"), QStringLiteral("Automatic Update Notification"));
    R1 = new QRadioButton(
        QStringLiteral("Yes, I would like to enable the automatic update notification (recommended)."), p.widget);
    R1->setObjectName(QStringLiteral("R1"));
    R2 = new QRadioButton(QStringLiteral("No, I would like to check for updates manually (See info below)."), p.widget);
    R2->setObjectName(QStringLiteral("R2"));
    // The group makes the two answers exclude each other. Neither is checked here, so the page
    // starts without an answer unless other code sets one.
    auto* group = new QButtonGroup(p.widget);
    group->addButton(R1);
    group->addButton(R2);
    p.body->addWidget(R1);
    p.body->addWidget(R2);
    p.body->addSpacing(12);
    p.body->addWidget(updatePageText(QStringLiteral("How to check for automatic updates manually:"), p.widget, true));
    p.body->addWidget(updatePageText(
        QStringLiteral("Select \"Check for updates\" located under the help menu in the main window."), p.widget));
    p.body->addSpacing(8);
    p.body->addWidget(
        updatePageText(QStringLiteral("Note: a firewall must allow this program to connect to the internet "
                                      "to check for updates."),
                       p.widget));
    p.body->addStretch(1);
    // Close goes to the slot for the check setting and not straight to reject, as Cancel does on
    // pages 1 and 2.
    QPushButton* close0 = updatePageButton(QStringLiteral("btnClose"), QStringLiteral("&Close"), p.widget);
    connect(close0, &QPushButton::clicked, this, &TUpdateAvailableDialog::Save_AutoUpdate_Check_Setting);
    p.buttons->addWidget(proxyButton(p.widget, QStringLiteral("btnProxySettings0")));
    p.buttons->addWidget(close0);
    // The two check boxes are made further down, on pages 1 and 8. That works because the handler
    // reads the members when the button is clicked, not when it is connected. setChecked does not
    // emit clicked, so notificationBoxClicked is not run by these changes.
    connect(R1, &QRadioButton::clicked, this, [this] {
        AutoUpdateNoteCheckBox->setChecked(R1->isChecked());
        AutoUpdateNoteCheckBox2->setChecked(R1->isChecked());
    });
    connect(R2, &QRadioButton::clicked, this, [this] {
        AutoUpdateNoteCheckBox->setChecked(false);
        AutoUpdateNoteCheckBox2->setChecked(false);
    });

    // 1: the manual check.
    p = makeUpdatePage(PageControl, QStringLiteral("Page1"),
                       QStringLiteral("Would you like to check for updates now?"));
    // Kept in a member and given a name, unlike the fixed texts, so that the status line can be
    // changed after the page is built.
    lblStatus = updatePageText(QStringLiteral("An update might be available for this program."), p.widget);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    AutoUpdateNoteCheckBox =
        new QCheckBox(QStringLiteral("Check for updates on startup of this program (recommended)."), p.widget);
    AutoUpdateNoteCheckBox->setObjectName(QStringLiteral("AutoUpdateNoteCheckBox"));
    p.body->addWidget(lblStatus);
    p.body->addStretch(1);
    p.body->addWidget(AutoUpdateNoteCheckBox);
    btnCheckNow = updatePageButton(QStringLiteral("btnCheckNow"), QStringLiteral("Check &Now"), p.widget);
    connect(btnCheckNow, &QPushButton::clicked, this, &TUpdateAvailableDialog::CheckNowClick);
    QPushButton* cancel1 = updatePageButton(QStringLiteral("btnCancel1"), QStringLiteral("&Cancel"), p.widget);
    // No answer is stored here: Cancel on this page rejects the dialog directly.
    connect(cancel1, &QPushButton::clicked, this, &TUpdateAvailableDialog::reject);
    p.buttons->addWidget(proxyButton(p.widget, QStringLiteral("btnProxySettings1")));
    p.buttons->addWidget(btnCheckNow);
    p.buttons->addWidget(cancel1);

    // 2: an update is there.
    p = makeUpdatePage(PageControl, QStringLiteral("Page2"), QStringLiteral("Updates are available!"));
    p.body->addWidget(
        updatePageText(QStringLiteral("Click 'Update Now' button to start the update process"), p.widget));
    // The steps are narrow literals, so they are converted from UTF-8 before the bullet is put in
    // front; the first line reads "• What's new in this update".
    for (const char* step : {"What's new in this update", "License Agreement", "Files available for update",
                             "Download files", "Finalize Update"})
        p.body->addWidget(updatePageText(QStringLiteral("\u2022 ") + QString::fromUtf8(step), p.widget));
    p.body->addStretch(1);
    btnUpdateNow = updatePageButton(QStringLiteral("btnUpdateNow"), QStringLiteral("&Update Now"), p.widget);
    connect(btnUpdateNow, &QPushButton::clicked, this, &TUpdateAvailableDialog::UpdateNowClick);
    btnCancelUpdate = updatePageButton(QStringLiteral("btnCancel2"), QStringLiteral("&Cancel"), p.widget);
    // Like page 1, this page rejects the dialog; the stored answers start with page 3.
    connect(btnCancelUpdate, &QPushButton::clicked, this, &TUpdateAvailableDialog::reject);
    p.buttons->addWidget(btnUpdateNow);
    p.buttons->addWidget(btnCancelUpdate);

    // 3: what is new.
    p = makeUpdatePage(PageControl, QStringLiteral("Page3"), QStringLiteral("What's new in this update"));
    // A plain text edit shows its text literally, without reading tags in it as markup, and
    // scrolls when the text is longer than the page.
    WhatsNewMemo = new QPlainTextEdit(p.widget);
    WhatsNewMemo->setObjectName(QStringLiteral("WhatsNewMemo"));
    WhatsNewMemo->setReadOnly(true);
    p.body->addWidget(WhatsNewMemo, 1);
    // Pages 3, 5 and 7 use the same two numbers, so an answer left from one page looks just like
    // an answer to the next. A reader must clear boolUpdateStatus before it waits again.
    p.buttons->addWidget(answerButton(p.widget, QStringLiteral("btnNext3"), QStringLiteral("&Next"), 1));
    p.buttons->addWidget(answerButton(p.widget, QStringLiteral("btnCancel3"), QStringLiteral("&Cancel"), 2));

    // 4: the licence agreement, never shown by this program.
    p = makeUpdatePage(PageControl, QStringLiteral("Page4"), QStringLiteral("License Agreement"));
    // The page still takes index 4, which keeps the file list at 5 and the pages after it in
    // place. It has no buttons, and its controls are not kept in members.
    auto* licence = new QPlainTextEdit(p.widget);
    licence->setReadOnly(true);
    p.body->addWidget(licence, 1);
    p.body->addWidget(new QCheckBox(QStringLiteral("I accept the terms of the license agreement"), p.widget));

    // 5: the files of the update.
    p = makeUpdatePage(PageControl, QStringLiteral("Page5"), QStringLiteral("Files available for update"));
    p.body->addWidget(
        updatePageText(QStringLiteral("Select files to update then press Next to start update process"), p.widget));
    FileCheckList = new QListWidget(p.widget);
    FileCheckList->setObjectName(QStringLiteral("FileCheckList"));
    p.body->addWidget(FileCheckList, 1);
    lblFileCount = updatePageText(QStringLiteral("Number of files: 0"), p.widget);
    lblFileCount->setObjectName(QStringLiteral("lblFileCount"));
    p.body->addWidget(lblFileCount);
    // itemChanged comes when an item's data changes, its check mark included, whether the user or
    // code changes it. Setting check marks on items already in the list therefore runs
    // updateFileCount for each change. The list is empty here, which agrees with the starting text
    // of 0 files.
    connect(FileCheckList, &QListWidget::itemChanged, this, &TUpdateAvailableDialog::updateFileCount);
    // Held in a member, unlike the Next button of page 3, so other methods can reach it.
    btnNextFiles = answerButton(p.widget, QStringLiteral("btnNext5"), QStringLiteral("&Next"), 1);
    p.buttons->addWidget(btnNextFiles);
    p.buttons->addWidget(answerButton(p.widget, QStringLiteral("btnCancel5"), QStringLiteral("&Cancel"), 2));

    // 6: the download.
    p = makeUpdatePage(PageControl, QStringLiteral("Page6"), QStringLiteral("Downloading files from update server..."));
    // The caption keeps its natural width, and the file name gets the rest of the row through its
    // stretch of 1.
    auto* active = new QHBoxLayout;
    active->addWidget(updatePageText(QStringLiteral("Active file: "), p.widget, true));
    lblActiveFile = updatePageText(QString(), p.widget);
    lblActiveFile->setObjectName(QStringLiteral("lblActiveFile"));
    active->addWidget(lblActiveFile, 1);
    p.body->addLayout(active);
    // The bar has Qt's starting range of 0 to 100 until other code sets one.
    FileProgressBar = new QProgressBar(p.widget);
    FileProgressBar->setObjectName(QStringLiteral("FileProgressBar"));
    FileProgressBar->setTextVisible(false);
    p.body->addWidget(FileProgressBar);
    p.body->addStretch(1);
    // The 20 seconds are just text here. This function sets no time limit, so a change to the
    // limit needs this sentence changed too.
    p.body->addWidget(updatePageText(
        QStringLiteral("The automatic update will abort if the connection is lost for more than 20 sec."), p.widget));
    btnAbortUpdate = updatePageButton(QStringLiteral("btnAbortUpdate"), QStringLiteral("&Abort Update"), p.widget);
    // Abort calls its slot at once and leaves boolUpdateStatus alone in this handler.
    connect(btnAbortUpdate, &QPushButton::clicked, this, &TUpdateAvailableDialog::AbortUpdateClick);
    p.buttons->addWidget(btnAbortUpdate);

    // 7: the download is complete.
    p = makeUpdatePage(PageControl, QStringLiteral("Page7"), QStringLiteral("Download completed."));
    lblRestartInfo = updatePageText(
        QStringLiteral("Click the 'Restart Now' button to install the update and restart your program."), p.widget);
    lblRestartInfo->setObjectName(QStringLiteral("lblRestartInfo"));
    // Lets the user mark and copy the text, which a label does not allow by default.
    lblRestartInfo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    p.body->addWidget(lblRestartInfo);
    p.body->addStretch(1);
    btnRestartNow = answerButton(p.widget, QStringLiteral("btnRestartNow"), QStringLiteral("&Restart Now"), 1);
    p.buttons->addWidget(btnRestartNow);
    p.buttons->addWidget(answerButton(p.widget, QStringLiteral("btnCancel7"), QStringLiteral("&Cancel"), 2));

    // 8: the proxy settings.
    p = makeUpdatePage(PageControl, QStringLiteral("Page8"), QStringLiteral("Proxy Settings"));
    UseProxyCheckBox = new QCheckBox(QStringLiteral("Use Proxy Server"), p.widget);
    UseProxyCheckBox->setObjectName(QStringLiteral("UseProxyCheckBox"));
    p.body->addWidget(UseProxyCheckBox);
    auto* form = new QFormLayout;
    // Capturing by reference is enough because the helper is called only while this function runs
    // and p still stands for page 8. The form joins the page's layout after its rows are filled.
    const auto edit = [&](const QString& name, const QString& label) {
        auto* e = new QLineEdit(p.widget);
        e->setObjectName(name);
        form->addRow(label, e);
        return e;
    };
    ProxyAddressEdit = edit(QStringLiteral("ProxyAddressEdit"), QStringLiteral("Address:"));
    ProxyPortEdit = edit(QStringLiteral("ProxyPortEdit"), QStringLiteral("Port:"));
    // The port field starts with this text; the other three start empty.
    ProxyPortEdit->setText(QStringLiteral("8100"));
    ProxyUserEdit = edit(QStringLiteral("ProxyUserEdit"), QStringLiteral("User name:"));
    ProxyPasswordEdit = edit(QStringLiteral("ProxyPasswordEdit"), QStringLiteral("Password:"));
    // Hides the characters on screen only; text() still returns what was typed.
    ProxyPasswordEdit->setEchoMode(QLineEdit::Password);
    p.body->addLayout(form);
    p.body->addStretch(1);
    // A second copy of page 1's box with the same wording. The two stand for one choice, so code
    // that sets one must set the other.
    AutoUpdateNoteCheckBox2 =
        new QCheckBox(QStringLiteral("Check for updates on startup of this program (recommended)."), p.widget);
    AutoUpdateNoteCheckBox2->setObjectName(QStringLiteral("AutoUpdateNoteCheckBox2"));
    p.body->addWidget(AutoUpdateNoteCheckBox2);
    QPushButton* accept8 = updatePageButton(QStringLiteral("btnAcceptProxy"), QStringLiteral("&Accept"), p.widget);
    // Accept and Cancel have slots of their own here, so Cancel is not wired to reject as on pages
    // 1 and 2.
    connect(accept8, &QPushButton::clicked, this, &TUpdateAvailableDialog::AcceptProxyClick);
    QPushButton* cancel8 = updatePageButton(QStringLiteral("btnCancelProxy"), QStringLiteral("&Cancel"), p.widget);
    connect(cancel8, &QPushButton::clicked, this, &TUpdateAvailableDialog::CancelProxyClick);
    p.buttons->addWidget(accept8);
    p.buttons->addWidget(cancel8);

    // This loop has to come after both boxes exist, because it copies their pointers at once. It
    // uses clicked and not toggled, so a setChecked from code, such as the one behind R1 and R2,
    // does not come back as a user's click.
    for (QCheckBox* box : {AutoUpdateNoteCheckBox, AutoUpdateNoteCheckBox2})
        connect(box, &QCheckBox::clicked, this, [this, box](bool checked) { notificationBoxClicked(box, checked); });
}
