-- The default drive database: a placeholder with one small series so that the
-- program starts with a catalogue. The builder creates the program's tables
-- first; ".series NAME" creates the twelve tables of a series.

INSERT INTO REV (ID, Revision_Number, LastUpdate, Modifications, DBDisplayName, Description,
                 UpdateFileMain, UpdateFileDB, UpdateInfoFile)
VALUES (1, '0.1', '2024-01-01', 'Placeholder content', 'Standard drives', 'Placeholder drive database',
        '', '', '');

INSERT INTO Units (UnitID, UnitNameID, UnitName, Unit, UnitCoef, UnitDigit) VALUES
  (0, 0, 'None', '', 1.0, 0),
  (1, 1, 'Hertz', 'Hz', 0.01, 2),
  (2, 2, 'Seconds', 's', 0.1, 1);

.series TVX

INSERT INTO Inverters (InverterID, SeriesName, InverterType, DisplayName, DispOrder)
VALUES (1, 'TVX', 1, 'Tivera placeholder series', 1);

INSERT INTO TVX_Version (InverterID, Version, DispOrder, BaseVer, Model, Info)
VALUES (1, 1000, 1, 0, '', '');

INSERT INTO TVX_InvForm (InverterID, kVAval, FormName, Capacity, Voltage)
VALUES (1, 1, 'TVX-2A2', '0.4', 200);

INSERT INTO InvControlInit (InverterID, FlashID, ControlPosition, DataValue, InitName, DefaultValue, DefaultVisible)
VALUES (1, 0, 1, 0, 'V/f Control', 1, 1);

INSERT INTO InvLocalInit (InverterID, FlashID, VerMin, InitNameID, InitName, DefaultValue, DefaultVisible)
VALUES (1, 0, 0, 1, 'Standard', 1, 1);

