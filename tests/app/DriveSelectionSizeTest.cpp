// The drive selection dialog's size, as a user meets it on the shipped
// database: opened from New Project and from HOME it has one size, the one
// its content takes, with no empty room below the communication box; a scan
// neither widens nor moves it, its bar starts at 0 and the "Modify" links
// show as disabled while the scan holds the dialog; content that needs more
// room grows the dialog about its centre.

#include "ModalSequence.h"
#include "ProjectStartFixture.h"
#include "WidgetFit.h"
#include "comm/forms/CommSetupPage.h"
#include "platform/Messages.h"
#include "platform/ModalSeam.h"

#include <QColor>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHostAddress>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace project_test;

namespace
{

// A station that takes the connection and never answers.
class SilentStation
{
public:
    SilentStation()
    {
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection())
                s->setParent(&server_);
        });
    }
    quint16 port() const { return server_.serverPort(); }

private:
    QTcpServer server_;
};

// Whether a picture of a widget shows a link's blue anywhere.
bool showsLinkBlue(QWidget& widget)
{
    const QImage picture = widget.grab().toImage();
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            if (c.blue() - std::max(c.red(), c.green()) > 60)
                return true;
        }
    return false;
}

class DriveSelectionSize : public ProjectStartTest
{
protected:
    void SetUp() override
    {
        ProjectStartTest::SetUp();
        openShippedDatabase();
        window->BoolMainFormActive = true;
        window->show();
        answers.setDefaultAnswer(mrOk);
    }
    void TearDown() override
    {
        if (link)
            link->close_communications();
        ProjectStartTest::TearDown();
    }

    // The room between the communication box and the row of buttons below it.
    int roomBelowTheCommunication() const
    {
        const QGroupBox* box = nullptr;
        for (const QGroupBox* b : link->DriveSelectionPage->findChildren<QGroupBox*>())
            if (b->title() == QStringLiteral("Communication"))
                box = b;
        if (!box)
            return -1;
        const int boxBottom = box->mapTo(link.get(), QPoint(0, box->height())).y();
        return link->btnOk->mapTo(link.get(), QPoint(0, 0)).y() - boxBottom;
    }
    // Most a layout puts between them: the page's margin and the dialog's spacing.
    int roomTheLayoutGives() const
    {
        return link->DriveSelectionPage->layout()->contentsMargins().bottom() + link->layout()->spacing() +
               link->layout()->contentsMargins().bottom() + 2;
    }
    // On the open dialog: Ethernet, station 1 at a silent station.
    void chooseSilentStation(const SilentStation& station)
    {
        TCommSetupPage& page = *link->CommunicationSetupPage;
        link->SER2->click();
        page.Station[1]->click();
        page.IPADDR[1]->setText(QStringLiteral("127.0.0.1"));
        page.PortNo[1]->setText(QString::number(station.port()));
        page.Response_Delay_Ethernet[1]->setText(QStringLiteral("300"));
    }

    modal::ScriptedAnswers answers;
};

TEST_F(DriveSelectionSize, OneSizeFromNewProjectAndFromHomeWithNoEmptyRoom)
{
    QRect fromNewProject, fromHome;
    int roomNew = -1, roomHome = -1;
    {
        ModalSequence steps;
        steps
            .then([&](QWidget*) {
                fromNewProject = link->frameGeometry();
                roomNew = roomBelowTheCommunication();
                EXPECT_EQ(widget_fit::OutsideTheScreen(link.get()), QString());
                link->btnOk->click();
            })
            .then([](QWidget* picker) { picker->close(); });
        window->NewProjectClick();
    }
    ASSERT_EQ(Project_Status, Project_Tabs_Type::Project_Active);
    {
        ModalSequence steps;
        steps.then([&](QWidget*) {
            fromHome = link->frameGeometry();
            roomHome = roomBelowTheCommunication();
            link->btnCancel->click();
        });
        window->DriveSelectionClick();
    }
    EXPECT_EQ(fromNewProject.size(), fromHome.size());
    EXPECT_EQ(fromNewProject, fromHome);
    EXPECT_GE(roomNew, 0);
    EXPECT_LE(roomNew, roomTheLayoutGives());
    EXPECT_LE(roomHome, roomTheLayoutGives());
}

TEST_F(DriveSelectionSize, AScanKeepsTheSizeStartsItsBarAtZeroAndDisablesTheLinks)
{
    SilentStation station;
    QRect before, after;
    struct {
        bool seen = false;
        int firstValue = -1;
        QRect geometry;
        bool linkEnabled = true, linkBlue = true;
    } during;
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (during.seen || !link->ScanProgress->isVisible())
            return;
        during.seen = true;
        during.firstValue = link->ScanProgress->value();
        during.geometry = link->frameGeometry();
        during.linkEnabled = link->LinkEthernetSetup->isEnabled();
        during.linkBlue = showsLinkBlue(*link->LinkEthernetSetup);
    });
    bool blueAtRest = false;
    ModalSequence steps;
    steps.then([&](QWidget*) {
        chooseSilentStation(station);
        QCoreApplication::processEvents();
        before = link->frameGeometry();
        blueAtRest = showsLinkBlue(*link->LinkEthernetSetup);
        watch.start();
        link->btnScan->click();
        watch.stop();
        QCoreApplication::processEvents();
        after = link->frameGeometry();
        link->btnCancel->click();
    });
    window->NewProjectClick();

    ASSERT_TRUE(during.seen);
    EXPECT_EQ(during.firstValue, 0);
    EXPECT_EQ(during.geometry, before);
    EXPECT_EQ(after, before);
    EXPECT_TRUE(blueAtRest);
    EXPECT_FALSE(during.linkEnabled);
    EXPECT_FALSE(during.linkBlue);
}

// A serial port named by its long stable path takes more room in the
// connection summary: the dialog grows about its centre, and shrinks back.
TEST_F(DriveSelectionSize, ALongerSummaryGrowsTheDialogAboutItsCentre)
{
    QRect shortName, longName, back;
    QString port;
    ModalSequence steps;
    steps.then([&](QWidget*) {
        link->SER1->click();
        QCoreApplication::processEvents();
        port = link->Setup.Fields.comportDevice;
        shortName = link->frameGeometry();
        link->Setup.Fields.comportDevice = QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
        link->showState();
        EXPECT_TRUE(QTest::qWaitFor([&] { return link->frameGeometry() != shortName; }, 2000));
        longName = link->frameGeometry();
        EXPECT_EQ(widget_fit::OutsideTheScreen(link.get()), QString());
        EXPECT_EQ(widget_fit::CutTexts(link.get()), QStringList());
        link->Setup.Fields.comportDevice = port;
        link->showState();
        EXPECT_TRUE(QTest::qWaitFor([&] { return link->frameGeometry() == shortName; }, 2000));
        back = link->frameGeometry();
        link->btnCancel->click();
    });
    window->NewProjectClick();
    EXPECT_GT(longName.width(), shortName.width());
    EXPECT_LE(std::abs(longName.center().x() - shortName.center().x()), 1);
    EXPECT_LE(std::abs(longName.center().y() - shortName.center().y()), 1);
    EXPECT_EQ(back, shortName);
}

} // namespace
