// The project information dialog and the RTF source it keeps the information text in.

#include "TestSupport.h"
#include "WidgetFit.h"
#include "app/project/Projectinfo.h"
#include "files/FileProject.h"
#include "files/ProjectFileTestSupport.h"
#include "model/DriveRecords.h"
#include "platform/Messages.h"
#include "platform/ModalSeam.h"
#include "platform/RichTextRtf.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <gtest/gtest.h>

using namespace project_test;

namespace
{

// Returns the format of the character at a 0-based position in the document. QTextCursor reports
// the format of the character before it, so the cursor is set one place further on: for position 6
// it stands at 7, just behind the character asked for. The position must be that of an existing
// character.
QTextCharFormat formatAt(const QTextDocument& doc, int position)
{
    // QTextCursor takes a non-const document. The cast is harmless here because the cursor moves
    // and reads but edits nothing.
    QTextCursor c(const_cast<QTextDocument*>(&doc));
    c.setPosition(position + 1);
    return c.charFormat();
}

TEST(RichTextRtf, FormattingSurvivesTheRoundTrip)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat plain;
    plain.setFontFamilies({"Arial"});
    plain.setFontPointSize(10);
    c.insertText("Pump ", plain);
    QTextCharFormat bold = plain;
    bold.setFontWeight(QFont::Bold);
    bold.setForeground(QColor(200, 10, 20));
    // Braces and the backslash are RTF's own syntax, so this text survives only if the writer
    // escapes them and the reader undoes it.
    c.insertText("house {1}\\", bold);
    QTextBlockFormat centre;
    centre.setAlignment(Qt::AlignHCenter);
    c.insertBlock(centre);
    QTextCharFormat other = plain;
    other.setFontFamilies({"Courier New"});
    other.setFontPointSize(14);
    other.setFontItalic(true);
    other.setFontUnderline(true);
    c.insertText(QString::fromUtf8("Gr\u00FC\u00DFe \u2013 \u4E2D\tend"), other);

    const QString rtf = DocumentToRtf(doc);
    // Umlauts, the dash, the Chinese character and the like must come out as escapes: the source
    // is plain 7-bit text.
    for (const QChar ch : rtf)
        ASSERT_LT(ch.unicode(), 0x80) << rtf.toStdString();
    QTextDocument back;
    RtfToDocument(rtf, back);
    ASSERT_EQ(back.blockCount(), 2);
    EXPECT_EQ(back.firstBlock().text(), "Pump house {1}\\");
    EXPECT_EQ(back.lastBlock().text(), QString::fromUtf8("Gr\u00FC\u00DFe \u2013 \u4E2D\tend"));
    // The mask drops vertical alignment bits, so just the horizontal part is compared.
    EXPECT_EQ(back.lastBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    // Position 6 is the "o" of "house" (the bold run starts at 5), position 1 the "u" of "Pump".
    const QTextCharFormat b = formatAt(back, 6);
    EXPECT_EQ(b.fontWeight(), QFont::Bold);
    EXPECT_EQ(b.foreground().color(), QColor(200, 10, 20));
    EXPECT_EQ(formatAt(back, 1).fontWeight(), QFont::Normal);
    const QTextCharFormat o = formatAt(back, back.lastBlock().position() + 1);
    EXPECT_EQ(o.fontFamilies().toStringList().value(0), "Courier New");
    EXPECT_EQ(o.fontPointSize(), 14);
    EXPECT_TRUE(o.fontItalic());
    EXPECT_TRUE(o.fontUnderline());
    // Written again, the same source.
    EXPECT_EQ(DocumentToRtf(back), rtf);
}

TEST(RichTextRtf, RtfOfOtherEditorsIsRead)
{
    const QString rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}"
                        "{\\f1\\fswiss Tahoma;}}\r\n{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
                        "{\\*\\generator Msftedit 5.41.21.2510;}\\viewkind4\\uc1\\pard\\cf1\\b\\f0\\fs20 Line\\'e9 "
                        "one\\cf0\\b0\\par\r\n\\pard\\qr\\f1\\u8364?5 \\{x\\}\\par\r\n}";
    QTextDocument doc;
    RtfToDocument(rtf, doc);
    // The last \par closes the second paragraph and must not leave an empty third one.
    ASSERT_EQ(doc.blockCount(), 2);
    EXPECT_EQ(doc.firstBlock().text(), QString::fromUtf8("Line\u00E9 one"));
    EXPECT_EQ(doc.lastBlock().text(), QString::fromUtf8("\u20AC5 {x}"));
    EXPECT_EQ(doc.lastBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    const QTextCharFormat first = formatAt(doc, 0);
    EXPECT_EQ(first.fontWeight(), QFont::Bold);
    EXPECT_EQ(first.foreground().color(), QColor(Qt::red));
    EXPECT_EQ(first.fontPointSize(), 10);
    EXPECT_EQ(formatAt(doc, doc.lastBlock().position()).fontFamilies().toStringList().value(0), "Tahoma");
    // Not RTF at all: plain text.
    RtfToDocument("just words", doc);
    EXPECT_EQ(doc.toPlainText(), "just words");
    // Cut short: what there is.
    RtfToDocument("{\\rtf1 {\\b half", doc);
    EXPECT_EQ(doc.toPlainText(), "half");
}

class ProjectInformation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The project records are global, so they are reset before and after a test to keep one
        // test's project out of the next.
        InitDriveNetwork();
        Project_Network.Project_Name = "Booster";
        Project_Network.User_Name = "Anna";
        Project_Network.Project_Info = "{\\rtf1 {\\b Pumps} two}";
        Project_Network.Project_Modified = false;
        // The file gets the same source as the record, so the record has to be filled first.
        writeLines(Project_Info_File_Name(), Project_Network.Project_Info.split('\n'));
    }
    void TearDown() override { InitDriveNetwork(); }

    int show()
    {
        // The project's own fields are passed, and the dialog writes accepted edits back into
        // them; the tests read the outcome from Project_Network.
        return dialog.Show_Project_Info(Project_Network.Project_Name, Project_Network.User_Name,
                                        Project_Network.Project_Info, false);
    }

    TProject_Information dialog;
    modal::ScriptedAnswers answers;
    // Read by a handler at the moment the dialog asks, so a test can change the answer between two
    // calls of show().
    int answerNext = mrOk;
};

TEST_F(ProjectInformation, EveryTextFitsWithTheDefaultFonts)
{
    answers.push(mrOk);
    // The scripted run fills the dialog and returns at once; it is then shown without a modal loop
    // so that its laid-out widgets can be measured.
    show();
    dialog.show();
    EXPECT_EQ(widget_fit::CutTexts(&dialog), QStringList());
    EXPECT_EQ(widget_fit::OutsideTheScreen(&dialog), QString());
    // The font box shows a long family name of the usual ones whole.
    const auto* font = dialog.findChild<QComboBox*>(QStringLiteral("cmbFont"));
    ASSERT_TRUE(font);
    // The text must fit with 30 pixels of the box's right side left free.
    EXPECT_TRUE(widget_fit::fits(font, QStringLiteral("DejaVu Sans Mono"), font->rect().adjusted(0, 0, -30, 0)));
    dialog.hide();
}

TEST_F(ProjectInformation, OkWithoutAChangeChangesNothing)
{
    answers.push(mrOk);
    EXPECT_EQ(show(), mrOk);
    EXPECT_EQ(answers.count(kProjectInformationKind), 1);
    EXPECT_EQ(dialog.ProjectName_Edit->text(), "Booster");
    EXPECT_EQ(dialog.info_rtf->toPlainText(), "Pumps two");
    // The source stays as it was given and is not replaced by the dialog's own writing of the same
    // text.
    EXPECT_EQ(Project_Network.Project_Info, "{\\rtf1 {\\b Pumps} two}");
    EXPECT_FALSE(Project_Network.Project_Modified);
}

TEST_F(ProjectInformation, EditsAreKeptWithTheProjectOnOkOnly)
{
    // The question's payload is the dialog itself, so the handler edits it as a user would before
    // the button is pressed.
    auto edit = [this](modal::Question& q) {
        auto* d = std::any_cast<TProject_Information*>(q.payload);
        d->ProjectName_Edit->setText("Booster 2");
        return int(answerNext);
    };
    answers.handle(kProjectInformationKind, edit);
    answerNext = mrCancel;
    EXPECT_EQ(show(), mrCancel);
    EXPECT_EQ(Project_Network.Project_Name, "Booster");
    EXPECT_FALSE(Project_Network.Project_Modified);

    answerNext = mrOk;
    EXPECT_EQ(show(), mrOk);
    EXPECT_EQ(Project_Network.Project_Name, "Booster 2");
    // A changed name marks the project but leaves the information source untouched.
    EXPECT_EQ(Project_Network.Project_Info, "{\\rtf1 {\\b Pumps} two}");
    EXPECT_TRUE(Project_Network.Project_Modified);
}

TEST_F(ProjectInformation, AFormattingChangeIsAChangeOfTheText)
{
    answers.handle(kProjectInformationKind, [](modal::Question& q) {
        auto* d = std::any_cast<TProject_Information*>(q.payload);
        QTextCursor c(d->info_rtf->document());
        // In "Pumps two" the selection from 6 to 9 covers "two". Merging sets italic and keeps the
        // other attributes, and the words stay the same, so a comparison of plain text would miss
        // this change.
        c.setPosition(6);
        c.setPosition(9, QTextCursor::KeepAnchor);
        QTextCharFormat italic;
        italic.setFontItalic(true);
        c.mergeCharFormat(italic);
        return int(mrOk);
    });
    EXPECT_EQ(show(), mrOk);
    EXPECT_TRUE(Project_Network.Project_Modified);
    EXPECT_NE(Project_Network.Project_Info, "{\\rtf1 {\\b Pumps} two}");
    // The source went through the temporary file, lines joined as the reader joins them.
    EXPECT_EQ(fileLines(Project_Info_File_Name()).join('\n'), Project_Network.Project_Info);
    EXPECT_EQ(dialog.Info_RTF2->toPlainText(), Project_Network.Project_Info);
    QTextDocument back;
    RtfToDocument(Project_Network.Project_Info, back);
    EXPECT_EQ(back.toPlainText(), "Pumps two");
    EXPECT_TRUE(formatAt(back, 6).fontItalic());
    EXPECT_EQ(formatAt(back, 1).fontWeight(), QFont::Bold);
}

TEST_F(ProjectInformation, AProjectWithoutInformationShowsAnEmptyEditor)
{
    // The file written in SetUp still holds the old source, so an empty editor also shows that the
    // record decides and not the file.
    Project_Network.Project_Info.clear();
    answers.push(mrOk);
    show();
    EXPECT_TRUE(dialog.info_rtf->toPlainText().isEmpty());
    EXPECT_TRUE(Project_Network.Project_Info.isEmpty());
    EXPECT_FALSE(Project_Network.Project_Modified);
}

TEST_F(ProjectInformation, NamesHoldAtMostSixtyCharacters)
{
    for (QLineEdit* e : {dialog.ProjectName_Edit, dialog.UserName_Edit}) {
        e->clear();
        e->insert(QString(70, 'x')); // as typed or pasted
        EXPECT_EQ(e->text().size(), 60);
    }
}

TEST_F(ProjectInformation, ClearingAsksFirst)
{
    dialog.Set_Project_Info("Booster", "Anna", Project_Network.Project_Info, false);
    answers.push(mrCancel);
    dialog.btnNewClick();
    EXPECT_EQ(dialog.ProjectName_Edit->text(), "Booster");
    answers.push(mrYes);
    dialog.btnNewClick();
    // Both clicks asked, the cancelled one included. The size is asserted first because the next
    // line indexes the list.
    ASSERT_EQ(answers.asked().size(), 2u);
    EXPECT_EQ(answers.asked()[0].text, "Clear project information?");
    EXPECT_TRUE(dialog.ProjectName_Edit->text().isEmpty());
    EXPECT_TRUE(dialog.UserName_Edit->text().isEmpty());
    EXPECT_TRUE(dialog.info_rtf->toPlainText().isEmpty());
}

} // namespace
