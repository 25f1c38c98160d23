// The safety warning before Drive Control opens at one height, however often
// and from wherever it is asked: as tall as its text needs, as far as the
// screen allows.

#include "app/ModalRunner.h"
#include "comm/DriveControlWarning.h"
#include "comm/forms/WarningForm.h"
#include "model/SetupOptions.h"
#include "platform/ModalSeam.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace
{

TEST(DriveControlWarningSize, EveryShowingIsAsTallAsTheText)
{
    TPSetupOptions options;
    RegisterSetupOptions(&options);
    RegisterDriveControlWarningPresenter();
    QList<int> heights;
    int spare = -1;
    for (int showing = 0; showing < 3; ++showing) {
        const WhenModalShows act([&](QWidget* w) {
            ASSERT_EQ(w, WarningForm);
            heights << w->height();
            // Below the last paragraph the text's room holds no more than its stretch's share.
            const QWidget* text = WarningForm->Paragraphs->widget();
            int below = 0;
            for (const QLabel* p : text->findChildren<QLabel*>())
                below = std::max(below, p->geometry().bottom() + 1);
            spare = WarningForm->Paragraphs->verticalScrollBar()->maximum() > 0
                        ? 0
                        : WarningForm->Paragraphs->viewport()->height() - below;
            WarningForm->btnCancel->click();
        });
        options.SHOW_WARNING = true;
        ShowWarningMessage();
    }
    modal::unregisterPresenter(kDriveControlWarningKind);
    RegisterSetupOptions(nullptr);
    delete WarningForm;
    WarningForm = nullptr;

    ASSERT_EQ(heights.size(), 3);
    EXPECT_EQ(heights[1], heights[0]);
    EXPECT_EQ(heights[2], heights[0]);
    EXPECT_GE(spare, 0);
    EXPECT_LE(spare, 12);
}

} // namespace
