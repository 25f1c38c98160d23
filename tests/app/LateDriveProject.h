#pragma once
// A TVP project online through the main window's Drive Selection, over
// Modbus TCP to the test drive behind a relay on loopback that can hold its
// replies back (a drive that answers late) or drop them (one that fell silent).

#include "DriveEmulator.h"
#include "EmulatorTransports.h"
#include "ModalSequence.h"
#include "ProjectStartFixture.h"
#include "TcpRelay.h"
#include "app/drivelink/ProgramDriveLink.h"
#include "comm/DriveLink.h"
#include "comm/forms/CommSetupPage.h"
#include "model/Catalogue.h"
#include "model/CatalogueLookups.h"
#include "model/DriveRecords.h"
#include "platform/Messages.h"
#include "platform/ModalSeam.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>
#include <memory>

class LateDriveProjectTest : public project_test::ProjectStartTest
{
protected:
    void SetUp() override
    {
        ProjectStartTest::SetUp();
        openShippedProgramFolder();
        useProgramDriveLink();
        answers.setDefaultAnswer(mrOk);
        // A TVP drive: its identity, software version and model (registers one lower on the wire).
        drive.registers.define(0, 0x10000);
        drive.registers.set(0x24, 0x5654);
        drive.registers.set(0x25, 0x3150);
        drive.registers.set(0x4D, 1013);
        drive.registers.set(0x508, 0x63);
        drive.tcpRegisterOffset = 1;
        server = std::make_unique<emu::TcpEmulatorServer>(drive);
        ASSERT_TRUE(server->listen());
        relay = std::make_unique<emu::TcpRelay>(server->port());
        ASSERT_TRUE(relay->listen());
    }
    void TearDown() override
    {
        if (link)
            link->close_communications();
        relay.reset();
        server.reset();
        ProjectStartTest::TearDown();
    }
    // Station 1 of the link form: the relay, waiting ResponseMs for a reply.
    void chooseRelay(int ResponseMs = 200)
    {
        TCommSetupPage& page = *link->CommunicationSetupPage;
        link->SER2->click();
        page.Station[1]->click();
        page.IPADDR[1]->setText(QStringLiteral("127.0.0.1"));
        page.PortNo[1]->setText(QString::number(relay->port()));
        page.Response_Delay_Ethernet[1]->setText(QString::number(ResponseMs));
    }
    int seriesNamed(const QString& Name)
    {
        for (int32_t s = 1; s <= Product_Series_Count; ++s)
            if (CatalogueSeries(s) && CatalogueSeries(s)->SeriesName == Name)
                return s;
        return 0;
    }
    // New Project, Connect through the relay: the TVP project online.
    void startOnlineProject(int ResponseMs = 200)
    {
        ModalSequence steps;
        steps.then([&](QWidget*) {
            chooseRelay(ResponseMs);
            link->btnConnect->click();
        });
        window->NewProjectClick();
    }

    emu::DriveEmulator drive;
    std::unique_ptr<emu::TcpEmulatorServer> server;
    std::unique_ptr<emu::TcpRelay> relay;
    modal::ScriptedAnswers answers;
};
