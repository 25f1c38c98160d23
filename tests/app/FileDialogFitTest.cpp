// The save and open dialogs as the program sizes them: with the default fonts
// and the program's style sheet, every column of the file list shows its
// texts whole.

#include "TestSupport.h"
#include "WidgetFit.h"
#include "app/project/FileDialogSetup.h"
#include "app/project/ProjectFileDialogs.h"
#include "controls/AppStyle.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

TEST(FileDialogFit, TheSaveDialogsColumnsShowTheirTextsWhole)
{
    const QString folder = testing_support::scratchFolder() + QStringLiteral("/dialog-fit");
    QDir().mkpath(folder + QStringLiteral("/pictures"));
    QFile file(folder + QStringLiteral("/Booster station north.tvsim"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(123456, 'x'));
    file.close();

    QFileDialog dialog(nullptr, QStringLiteral("Save As"), folder);
    PrepareFileDialog(dialog);
    dialog.setStyleSheet(controls::applicationStyleSheet());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    FitFileDialog(dialog);
    dialog.show();
    EXPECT_EQ(widget_fit::OutsideTheScreen(&dialog), QString());
    auto* files = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_TRUE(files);
    const QModelIndex root = files->rootIndex();
    (void)QTest::qWaitFor([&] { return files->model()->rowCount(root) >= 2; });
    QCoreApplication::processEvents();
    ASSERT_EQ(files->model()->rowCount(root), 2);

    const QFontMetrics fm(files->font());
    const int margins = 2 * (files->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, files) + 1);
    QHeaderView* columns = files->header();
    // The size, type and date columns: each text and each heading whole.
    for (int column = 1; column < columns->count(); ++column) {
        const QString heading = files->model()->headerData(column, Qt::Horizontal).toString();
        EXPECT_GE(columns->sectionSize(column), columns->sectionSizeHint(column)) << heading.toStdString();
        for (int row = 0; row < files->model()->rowCount(root); ++row) {
            const QString text = files->model()->index(row, column, root).data().toString();
            EXPECT_LE(fm.horizontalAdvance(text) + margins, columns->sectionSize(column))
                << heading.toStdString() << ": " << text.toStdString();
        }
    }
    // The names keep the room that is left, and the columns fit the list.
    const int iconRoom = files->iconSize().width() + 8;
    EXPECT_GE(columns->sectionSize(0),
              fm.horizontalAdvance(QStringLiteral("Booster station north.tvsim")) + iconRoom + margins);
    EXPECT_LE(columns->length(), files->viewport()->width());
    dialog.hide();
}
