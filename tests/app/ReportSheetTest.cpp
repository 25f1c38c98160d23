// The XLS export of a new Tivera Max project of the shipped database, started
// from the main window's report panel and read back with openpyxl: each value
// cell holds what its text shows, and the time of the last read from the
// drive reads right after the group editor has set its time format.

#include "LoopbackTestDrive.h"
#include "MainWindowInput.h"
#include "ModalRunner.h"
#include "ProjectStartFixture.h"
#include "ScriptedFileDialogs.h"
#include "TestSupport.h"
#include "app/parameters/PRMGRP2.h"
#include "files/ReportTestSupport.h"
#include "model/ParameterLookup.h"
#include "model/ProgramGlobals.h"
#include "model/SetValue.h"
#include "platform/ModalSeam.h"

#include <QMap>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace project_test;

namespace
{

class ReportSheet : public ProjectStartTest
{
protected:
    void SetUp() override
    {
        ProjectStartTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(showNewShippedProjectOverview());
    }

    // Exports the report through the report panel's XLS button and reads
    // every row back: the text of its first cell (without its marks), then
    // "n|value|number format" or "s|text" for each further cell that holds one.
    QList<QStringList> exportedRows()
    {
        const QString file = report_test::freshFolder() + "/sheet.xlsx";
        modal::ScriptedAnswers answers;
        chooseFile(answers, file_dialogs::kSaveFileKind, file);
        EXPECT_TRUE(window_input::clickRibbonButton(*window, QStringLiteral("ExportReportButton")));
        auto* xls = window->findChild<QPushButton*>(QStringLiteral("XLS"));
        EXPECT_TRUE(xls && xls->isVisible());
        if (!xls)
            return {};
        QTest::mouseClick(xls, Qt::LeftButton);
        QList<QStringList> rows;
        for (const QStringList& cells : report_test::XlsxCells(file)) {
            if (cells.join(QString()).isEmpty())
                continue;
            QString number = cells.first().mid(2); // without its type and its marks
            while (!number.isEmpty() && (number.front() == u'*' || number.front() == u' '))
                number.remove(0, 1);
            while (!number.isEmpty() && (number.back() == u'*' || number.back() == u' '))
                number.chop(1);
            QStringList row{number};
            for (qsizetype i = 1; i < cells.size(); ++i)
                if (!cells[i].isEmpty())
                    row << cells[i];
            rows << row;
        }
        return rows;
    }
};

TEST_F(ReportSheet, EveryValueCellHoldsTheValueItsTextShows)
{
    ASSERT_EQ(SetParameterDisplayValue(1, DriveRecord(1), parameterIndex(1, "P1-04"), -10.0, false, false, true, true),
              0);
    QMap<QString, QStringList> rows;
    for (QStringList cells : exportedRows())
        rows.insert(cells.takeFirst(), cells);
    // Title, then the value and the default cells.
    const std::pair<const char*, QStringList> cases[] = {
        {"H1-01", {"s|Terminal S1 Function Selection", "s|40", "s|40"}}, // hexadecimal 40h stays text
        {"o2-04", {"s|Drive Model Selection", "s|23", "s|23"}},          // as does 23h
        {"P1-04",
         {"s|Start Level... [M]", "n|-10.0|0.0\" PSI\";\"+\"0.0\" PSI\"", // "+10.0 PSI"
          "n|-5.0|0.0\" PSI\";\"+\"0.0\" PSI\""}},
        {"o4-01", {"s|Cumulative Operation Time Setting", "n|0.0|0\" x10 h\"", "n|0.0|0\" x10 h\""}},
        {"C1-01", {"s|Acceleration Time 1", "n|5.0|0.0\" s\"", "n|5.0|0.0\" s\""}},
    };
    for (const auto& [number, cells] : cases) {
        ASSERT_TRUE(rows.contains(QString::fromLatin1(number))) << number;
        QStringList shown = rows.value(QString::fromLatin1(number)).mid(0, 3);
        EXPECT_EQ(shown, cells) << number;
    }
}

TEST_F(ReportSheet, TheLastReadTimeReadsInTheProgramsFormatAfterTheGroupEditor)
{
    Locale_Short_Date_Format = QStringLiteral("d MMM yyyy"); // as the locale gives it, in Qt's notation
    LoopbackTestDrive testDrive; // the time is shown while the project drive is online
    ASSERT_NO_FATAL_FAILURE(testDrive.start(*link));
    Drive_Prm_Array& d = DriveRecord(1);
    d.tmdtDataPrmReadfromDrive = 45730.0 + (14 * 60 + 24) / 1440.0; // 14 March 2025, 14:24

    // The group editor on a numeric parameter, opened from the overview and cancelled.
    bool edited = false;
    {
        WhenModalShows act([&](QWidget* w) {
            auto* editor = qobject_cast<TGroupPRM2*>(w);
            ASSERT_NE(editor, nullptr);
            edited = editor->ValueEdit() != nullptr;
            editor->btnCancel->click();
        });
        ASSERT_TRUE(window_input::doubleClickParameter(*window, QStringLiteral("C1-01")));
    }
    ASSERT_TRUE(edited);

    QString label;
    for (const QStringList& cells : exportedRows())
        for (const QString& c : cells)
            if (c.startsWith("s|Last Updated: "))
                label = c.mid(2);
    link->close_communications();
    const QString month = QLocale::system().toString(QDate(2025, 3, 14), QStringLiteral("MMM"));
    EXPECT_EQ(label, "Last Updated: 14 " + month + " 2025 02:24 PM");
}

} // namespace
