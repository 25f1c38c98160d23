-- The application list (TVPSIM_APP.KCMTVPAPP): the pump applications the
-- simulator offers, with the drive series they suit. InverterID is the drive
-- series id, VersionID the software version (empty: every version), Mode the
-- pump mode (P1-01) the application runs, Pumps the most pumps it shows and
-- Application the application code (A1-99).

CREATE TABLE tblWizards (
  ID INTEGER PRIMARY KEY,
  AppTitle TEXT NOT NULL,
  InverterID TEXT NOT NULL,
  VersionID TEXT NOT NULL DEFAULT '',
  DescriptionShort TEXT NOT NULL,
  Description TEXT NOT NULL,
  Mode INTEGER NOT NULL,
  Pumps INTEGER NOT NULL,
  Application INTEGER NOT NULL
);

INSERT INTO tblWizards VALUES (1, 'Constant Pressure', '352', '', 'Simplex Application', 'One drive holds the pressure of a pipe system with a pressure tank: PI control, pre-charge, sleep and wake-up with boost, alarms, faults and automatic restarts.', 0, 1, 101);
INSERT INTO tblWizards VALUES (2, 'Constant Pressure', '352', '', 'Submersible Application', 'One drive with a submersible pump holds the system pressure: thrust bearing protection, timed pre-charge, sleep and wake-up, alarms and faults.', 0, 1, 102);
INSERT INTO tblWizards VALUES (3, 'Pump Down Level', '352', '', 'Simplex Application', 'One drive empties a tank under level control, with a submersible or an ultrasonic level transducer.', 0, 1, 103);
INSERT INTO tblWizards VALUES (4, 'Constant Pressure', '352', '', 'VTC Application', 'One drive runs its own pump at variable speed and switches one to three fixed-speed lag pumps on contactors.', 1, 4, 104);
INSERT INTO tblWizards VALUES (5, 'Duplex Pump Application', '352', '', '(2 x Tivera Max)', 'Two networked drives, each with its own pump, share one discharge header: the master stages and destages the second pump.', 3, 2, 105);
INSERT INTO tblWizards VALUES (6, 'Triplex Pump Application', '352', '', '(3 x Tivera Max)', 'Three networked drives, each with its own pump, share one discharge header: the master stages and destages the other pumps.', 3, 3, 106);
INSERT INTO tblWizards VALUES (7, 'Constant Pressure', '355', '', 'Simplex Application', 'One drive holds the pressure of a pipe system with a pressure tank: PI control, pre-charge, sleep and wake-up with boost, alarms, faults and automatic restarts.', 0, 1, 101);
INSERT INTO tblWizards VALUES (8, 'Constant Pressure', '355', '', 'Submersible Application', 'One drive with a submersible pump holds the system pressure: thrust bearing protection, timed pre-charge, sleep and wake-up, alarms and faults.', 0, 1, 102);
INSERT INTO tblWizards VALUES (9, 'Pump Down Level', '355', '', 'Simplex Application', 'One drive empties a tank under level control, with a submersible or an ultrasonic level transducer.', 0, 1, 103);
INSERT INTO tblWizards VALUES (10, 'Duplex Pump Application', '355', '', '(2 x Tivera Lite)', 'Two networked drives, each with its own pump, share one discharge header: the master stages and destages the second pump.', 3, 2, 105);
INSERT INTO tblWizards VALUES (11, 'Triplex Pump Application', '355', '', '(3 x Tivera Lite)', 'Three networked drives, each with its own pump, share one discharge header: the master stages and destages the other pumps.', 3, 3, 106);
INSERT INTO tblWizards VALUES (12, 'Constant Pressure', '357', '', 'Simplex Application', 'One drive holds the pressure of a pipe system with a pressure tank: PI control, pre-charge, sleep and wake-up with boost, alarms, faults and automatic restarts.', 0, 1, 101);
INSERT INTO tblWizards VALUES (13, 'Constant Pressure', '357', '', 'Submersible Application', 'One drive with a submersible pump holds the system pressure: thrust bearing protection, timed pre-charge, sleep and wake-up, alarms and faults.', 0, 1, 102);
INSERT INTO tblWizards VALUES (14, 'Pump Down Level', '357', '', 'Simplex Application', 'One drive empties a tank under level control, with a submersible or an ultrasonic level transducer.', 0, 1, 103);
INSERT INTO tblWizards VALUES (15, 'Constant Pressure', '357', '', 'VTC Application', 'One drive runs its own pump at variable speed and switches one to three fixed-speed lag pumps on contactors.', 1, 4, 104);
