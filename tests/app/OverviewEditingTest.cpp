// The group editor opened from the overview of a new project of each series
// (the drive database's Tivera Max and the library's TVP), with mouse and
// keyboard on the real windows: a search stays the overview's filter after
// an edit, and a typed value the editor cannot read is never dropped without
// a word.

#include "MainWindowInput.h"
#include "ModalSequence.h"
#include "ProjectStartFixture.h"
#include "app/parameters/PRMGRP2.h"
#include "app/project/ApplicationPickers.h"
#include "app/project/Projectinfo.h"
#include "model/ParameterLookup.h"
#include "platform/Messages.h"
#include "platform/ModalSeam.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <gtest/gtest.h>

using namespace project_test;
using namespace window_input;

namespace
{

struct Series {
    const char* listed; // as Drive Selection lists it
    bool hasPicker;
};
const Series kSeries[] = {{"Tivera Max", true}, {"TVP", false}};

class OverviewEditing : public ProjectStartTest, public ::testing::WithParamInterface<Series>
{
protected:
    void SetUp() override
    {
        ProjectStartTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(openShippedProgramFolder());
        answers.handle(kProjectInformationKind, [](modal::Question&) { return int(mrOk); });
        answers.handle(messages::kMessageDialogKind, [this](modal::Question& q) {
            told << q.text + u'|' + q.comment;
            return int(mrOk);
        });
        window->show();
        ASSERT_TRUE(QTest::qWaitFor([this] { return window->BoolMainFormActive; }));
        {
            ModalSequence dialogs;
            dialogs.then([](QWidget* w) {
                auto* form = qobject_cast<TDrive_Select_Serial_Setup*>(w);
                ASSERT_NE(form, nullptr) << qPrintable(w->objectName());
                form->DriveSeries_Combo->setCurrentIndex(
                    form->DriveSeries_Combo->findText(QString::fromLatin1(GetParam().listed)));
                QTest::mouseClick(form->btnOk, Qt::LeftButton);
            });
            if (GetParam().hasPicker)
                dialogs.then([](QWidget* w) {
                    auto* picker = qobject_cast<TApplicationPicker*>(w);
                    ASSERT_NE(picker, nullptr) << qPrintable(w->objectName());
                    QTest::mouseClick(picker->ApplicationLink(101), Qt::LeftButton);
                });
            ASSERT_TRUE(clickRibbonButton(*window, QStringLiteral("ButtonNewProject")));
        }
        ASSERT_EQ(Project_Status, Project_Tabs_Type::Project_Active);
        told.clear();
    }

    // Opens the editor of the selected row with Edit Parameter and acts on it.
    void editSelected(const std::function<void(TGroupPRM2&)>& act)
    {
        ModalSequence dialogs;
        dialogs.then([&](QWidget* w) {
            auto* editor = qobject_cast<TGroupPRM2*>(w);
            ASSERT_NE(editor, nullptr) << qPrintable(w->objectName());
            act(*editor);
        });
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("Edit_Parameter")), Qt::LeftButton);
        EXPECT_EQ(dialogs.opened(), 1);
    }
    // Types into the editor's value field in place of what it shows.
    static void typeValue(TGroupPRM2& editor, const QString& keys)
    {
        QLineEdit* field = editor.ValueEdit();
        ASSERT_NE(field, nullptr);
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, keys);
    }
    QString shownValue(const QString& number)
    {
        const int row = window->ParameterOverview().RowOfParameter(FindParameterByNumber(Active_Drive_Record, number));
        return row < 0 ? QString() : window->ParameterOverview().Rows().Cell(row, PrmCol::WORKVALUE);
    }

    modal::ScriptedAnswers answers;
    QStringList told; // the message boxes' texts and further texts
};

TEST_P(OverviewEditing, ASearchStaysTheOverviewsFilterAfterAnEdit)
{
    typeSearch(*window, QStringLiteral("P1-05"));
    ASSERT_EQ(shownParameters(*window), QStringList{QStringLiteral("P1-05")});
    for (const char* button : {"btnCancel", "btnSavePrm"}) {
        SCOPED_TRACE(button);
        ASSERT_FALSE(clickParameter(*window, QStringLiteral("P1-05")).isNull());
        editSelected([button](TGroupPRM2& editor) {
            typeValue(editor, QStringLiteral("3.0"));
            QTest::mouseClick(editor.findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
        });
        EXPECT_EQ(shownParameters(*window), QStringList{QStringLiteral("P1-05")});
        EXPECT_EQ(window->SearchBox()->text(), QStringLiteral("P1-05"));
    }
    EXPECT_EQ(shownValue(QStringLiteral("P1-05")), QStringLiteral("3.0 s"));
    EXPECT_TRUE(told.isEmpty()) << qPrintable(told.join(u'\n'));

    // The next Edit Parameter opens the row the grid shows.
    editSelected([](TGroupPRM2& editor) {
        const QLabel* label = editor.Sheet()->findChild<QLabel*>(QStringLiteral("Label_%1").arg(editor.Active_Prm_Index));
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(label->text().startsWith(QStringLiteral("P1-05 "))) << qPrintable(label->text());
        QTest::mouseClick(editor.btnCancel, Qt::LeftButton);
    });
}

// The value field takes what forms a number of its kind; a text that still
// does not read (pasted) keeps the editor open with a message that says why.
TEST_P(OverviewEditing, ATypedValueIsTakenOnlyAsANumberOfItsKind)
{
    const struct {
        const char* number;
        const char* typed;
        const char* shown; // what the field then holds
        const char* saved; // as the overview shows it
    } typing[] = {
        {"P1-20", "1-5", "15", "15.0 s"},       // no sign where the value cannot be below zero
        {"P1-05", "P1-22", "122", "122.0 s"},   // no letters, no sign after a digit
        {"P1-20", "1.2.5", "1.25", "1.3 s"},    // one decimal separator
        {"P1-08", "-1-2", "-12", "-12.0 PSI"},  // the sign in front only
        {"P1-04", "+2+5", "+25", "+25.0 PSI"},  // the signed display's "+" likewise
    };
    for (const auto& c : typing) {
        SCOPED_TRACE(std::string(c.number) + " " + c.typed);
        ASSERT_FALSE(clickParameter(*window, QString::fromLatin1(c.number)).isNull());
        QString held;
        editSelected([&](TGroupPRM2& editor) {
            typeValue(editor, QString::fromLatin1(c.typed));
            held = editor.ValueEdit()->text();
            QTest::mouseClick(editor.btnSavePrm, Qt::LeftButton);
            EXPECT_FALSE(editor.isVisible());
        });
        EXPECT_EQ(held, QString::fromLatin1(c.shown));
        EXPECT_EQ(shownValue(QString::fromLatin1(c.number)), QString::fromLatin1(c.saved));
    }
    EXPECT_TRUE(told.isEmpty()) << qPrintable(told.join(u'\n'));

    // Pasted, a text passes no key filter: Save says why it cannot take it and
    // the editor stays open with the text; a number then saves.
    ASSERT_FALSE(clickParameter(*window, QStringLiteral("P1-20")).isNull());
    const QString before = shownValue(QStringLiteral("P1-20"));
    editSelected([&](TGroupPRM2& editor) {
        QLineEdit* field = editor.ValueEdit();
        field->selectAll();
        field->insert(QStringLiteral("1-5"));
        QTest::mouseClick(editor.btnSavePrm, Qt::LeftButton);
        EXPECT_TRUE(editor.isVisible());
        EXPECT_EQ(field->text(), QStringLiteral("1-5"));
        // The focus comes back once the editor is active again, after the box.
        EXPECT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }));
        typeValue(editor, QStringLiteral("30"));
        QTest::mouseClick(editor.btnSavePrm, Qt::LeftButton);
        EXPECT_FALSE(editor.isVisible());
    });
    EXPECT_EQ(told, QStringList{QStringLiteral("\"1-5\" is not a number.|P1-20 Loss of Prime Time takes a number from "
                                               "0.0 to 3600.0 s; it keeps %1.")
                                    .arg(before)});
    EXPECT_EQ(shownValue(QStringLiteral("P1-20")), QStringLiteral("30.0 s"));
}

// A value outside the range, typed into the editor the overview opens: Save
// says so with the range and the editor stays with the typed value; a pasted
// text that forms no number is refused aloud too; the project keeps its value.
TEST_P(OverviewEditing, AValueOutsideTheRangeIsRefusedAloudAndTheEditorStays)
{
    ASSERT_FALSE(clickParameter(*window, QStringLiteral("P1-20")).isNull());
    const QString before = shownValue(QStringLiteral("P1-20"));
    bool stayed = false;
    QString held;
    editSelected([&](TGroupPRM2& editor) {
        typeValue(editor, QStringLiteral("3600.1"));
        QTest::mouseClick(editor.btnSavePrm, Qt::LeftButton);
        stayed = editor.isVisible();
        QLineEdit* field = editor.ValueEdit();
        ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }));
        QApplication::clipboard()->setText(QStringLiteral("-5"));
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        held = field->text();
        QTest::mouseClick(editor.btnCancel, Qt::LeftButton);
    });
    EXPECT_TRUE(stayed);
    EXPECT_EQ(held, QStringLiteral("3600.1"));
    const QString range =
        QStringLiteral("|P1-20 Loss of Prime Time takes a number from 0.0 to 3600.0 s; it keeps %1.").arg(before);
    EXPECT_EQ(told, (QStringList{QStringLiteral("\"3600.1\" is above the maximum of P1-20 Loss of Prime Time.") + range,
                                 QStringLiteral("\"-5\" cannot be pasted here.") + range}));
    EXPECT_EQ(shownValue(QStringLiteral("P1-20")), before);
}

// The simulator application's list holds each entry whole, and the widest,
// chosen with the keys, shows whole in the list and in its open popup.
TEST_P(OverviewEditing, TheSimulatorApplicationListShowsItsEntriesWhole)
{
    const QStringList entries = {
        QStringLiteral("0:Not Selected"),
        QStringLiteral("101:Constant Pressure Simplex Application"),
        QStringLiteral("102:Constant Pressure Submersible Application"),
        QStringLiteral("103:Pump Down Level Simplex Application"),
        QStringLiteral("104:Constant Pressure VTC Application (Lag Pumps)"),
        QStringLiteral("105:Duplex Pump Application"),
        QStringLiteral("106:Triplex Pump Application"),
    };
    const int widest = 4;
    typeSearch(*window, QStringLiteral("A1-99"));
    ASSERT_FALSE(clickParameter(*window, QStringLiteral("A1-99")).isNull());
    editSelected([&](TGroupPRM2& editor) {
        QComboBox* list = editor.ValueList();
        ASSERT_NE(list, nullptr);
        QStringList listed;
        for (int k = 0; k < list->count(); ++k)
            listed << list->itemText(k);
        EXPECT_EQ(listed, entries);

        list->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return list->hasFocus(); }));
        QTest::keyClick(list, Qt::Key_Home);
        for (int k = 0; k < widest; ++k)
            QTest::keyClick(list, Qt::Key_Down);
        ASSERT_EQ(list->currentIndex(), widest);
        QStyleOptionComboBox shown;
        shown.initFrom(list);
        shown.editable = list->isEditable();
        const QRect field =
            list->style()->subControlRect(QStyle::CC_ComboBox, &shown, QStyle::SC_ComboBoxEditField, list);
        EXPECT_GE(field.width(), list->fontMetrics().horizontalAdvance(entries[widest]))
            << "the list is " << list->width() << " px wide";

        QTest::keyClick(list, Qt::Key_F4);
        QAbstractItemView* popup = list->view();
        ASSERT_TRUE(QTest::qWaitFor([&] { return popup->isVisible(); }));
        const QModelIndex item = popup->model()->index(widest, list->modelColumn(), popup->rootIndex());
        EXPECT_GE(popup->viewport()->width(), popup->sizeHintForIndex(item).width());
        QTest::keyClick(popup, Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !popup->isVisible(); }));
        QTest::keyClick(&editor, Qt::Key_Escape);
    });
    EXPECT_TRUE(told.isEmpty()) << qPrintable(told.join(u'\n'));
}

INSTANTIATE_TEST_SUITE_P(EachSeries, OverviewEditing, ::testing::ValuesIn(kSeries),
                         [](const ::testing::TestParamInfo<Series>& info) {
                             return std::string(info.param.hasPicker ? "TiveraMax" : "TVP");
                         });

} // namespace
