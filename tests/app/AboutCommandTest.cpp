// HELP › Version through the main window: the About box draws the program's
// picture from a regular file of the program folder, and leaves out one that
// is a pipe, naming it, without hanging.
#include "QtMessages.h"
#include "QuietProgramServices.h"
#include "TestSupport.h"
#include "app/dialogs/AboutBox.h"
#include "app/mainwindow/Mainform1.h"
#include "model/ProgramGlobals.h"
#include "platform/Messages.h"
#include "platform/ModalSeam.h"
#include "platform/TrustedFilesReport.h"
#include "pumpmodel/UnitInitialization.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

namespace
{

// Filled edge to edge with pure red, the exact colour showsRed looks for.
const QByteArray kRedSquare = "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
                              "<rect width='10' height='10' fill='#ff0000'/></svg>";

// One exactly red pixel is enough. A label without a pixmap gives an image of size 0 x 0, so the
// loops do not run and the answer is false.
bool showsRed(const QLabel& label)
{
    const QImage image = label.pixmap().toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == QColor(Qt::red))
                return true;
    return false;
}

class AboutCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testing_support::useFreshSettings();
        InitializeProgramUnits();
        // Saved ahead of the assertions: TearDown also runs after a failed SetUp and must have the
        // right folder to restore.
        savedFolder_ = Program_Folder;
        ASSERT_TRUE(program_.isValid());
        ASSERT_EQ(::chmod(QFile::encodeName(program_.path()).constData(), 0755), 0);
        // Set before the main window is built, so the window starts with the temporary folder as
        // its program folder.
        Program_Folder = program_.path();
        window = std::make_unique<TMainform1>(QuietProgramServices());
    }
    void TearDown() override
    {
        delete AboutBox;
        window.reset();
        Program_Folder = savedFolder_;
    }
    // Presses HELP › Version and returns whether the box showed the red picture.
    bool aboutShowsThePicture()
    {
        platform::ForgetReportedFiles(); // a new start: its box, its picture
        delete AboutBox;
        bool red = false;
        int shown = 0;
        modal::ScriptedAnswers answers;
        // The handler runs while the box is up and finds it among the top-level widgets, because
        // the picture has to be examined before the box is closed by mrOk.
        answers.handle(kAboutBoxKind, [&](modal::Question&) {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<TAboutBox*>(w); box && box->Image4) {
                    ++shown;
                    red = showsRed(*box->Image4);
                }
            return mrOk;
        });
        QAction* version = window->command(QStringLiteral("ProgramVersionButton"));
        EXPECT_NE(version, nullptr);
        if (version)
            version->trigger();
        EXPECT_EQ(answers.count(kAboutBoxKind), 1);
        // Without this check a false result could also mean that no box with a picture label was
        // found.
        EXPECT_EQ(shown, 1);
        return red;
    }

    QTemporaryDir program_;
    std::unique_ptr<TMainform1> window;

private:
    QString savedFolder_;
};

// Both halves use the same path, so the kind of file is what differs between them.
TEST_F(AboutCommand, ThePictureComesFromARegularFileAndAPipeIsLeftOutAndNamed)
{
    const QString picture = program_.filePath(QStringLiteral("tvsim.svg"));
    QFile file(picture);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(kRedSquare) == kRedSquare.size());
    file.close();
    // Sets the mode explicitly, so it does not depend on the umask of the test run.
    ASSERT_EQ(::chmod(QFile::encodeName(picture).constData(), 0644), 0);
    EXPECT_TRUE(aboutShowsThePicture());

    ASSERT_TRUE(QFile::remove(picture));
    // Opening a pipe for reading normally blocks until a writer appears, and none does here, so a
    // program that simply opened the picture would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(picture).constData(), 0644), 0);
    // Drops the messages of the first showing, so the count of 1 below belongs to the pipe.
    QtMessages::recorded().clear();
    const QtMessages messages;
    EXPECT_FALSE(aboutShowsThePicture());
    EXPECT_EQ(
        QtMessages::count(QStringLiteral("picture ") + picture + QStringLiteral(" refused: it is not a regular file")),
        1)
        << qPrintable(QtMessages::recorded().join(u'\n'));
}

} // namespace
