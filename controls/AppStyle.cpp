/*
 * Builds the look of the whole application as one style sheet string and puts it on the
 * QApplication, together with the Fusion style and the Enter key rule for focused buttons.
 * applyApplicationStyle does the installing; applicationStyleSheet only returns the text and
 * changes nothing. The sheet finds widgets by class, by object name (#Backstage) and by dynamic
 * property (hotSpot, commandLink), so these strings are a contract with the code that builds the
 * widgets. Renaming one on either side drops the look without an error at build or run time.
 */
#include "AppStyle.h"
#include "ButtonKeys.h"

#include <QApplication>
#include <QStyleFactory>

namespace controls {

// A property selector is matched when a widget is polished: a property such as commandLink has to
// be set before the widget is first shown, or the widget must be polished again. Between equally
// specific rules the later one wins, so the order of lines matters. QPushButton:default follows
// QPushButton:focus, so a focused default button has the 2px border with the focus background;
// QPushButton:disabled comes last and greys the border of a default button too. An object name
// outweighs a class, which lets QLabel#stFactoryMode replace the white text set for QStatusBar
// QLabel.
QString applicationStyleSheet()
{
    // A border that thickens takes its pixels out of the padding, so the contents stay put when
    // the state changes. QPushButton has 1 + 4 = 5px above its text and, as the default, 2 + 3 =
    // 5px; QLineEdit has 1 + 2 = 3px at each side and, focused, 2 + 1 = 3px. Change a border width
    // and its padding together. Transparent 1px borders reserve the room in the same way. Editors
    // inside combo and spin boxes get no border, or they would show a frame within a frame. The
    // raw string ends at the first closing bracket followed by a double quote, so the sheet can't
    // contain that pair.
    return QStringLiteral(R"(
QWidget { font-size: 10pt; }
QMainWindow, QDialog { background: #f4f6f8; }
QPushButton { padding: 4px 12px; border: 1px solid #9aa7b4; border-radius: 3px; background: #ffffff; }
QPushButton:hover { background: #e6eef6; }
QPushButton:pressed { background: #d0dcea; }
QPushButton:focus { border-color: #1f5fa8; background: #eef4fb; }
QPushButton:default { border: 2px solid #1f5fa8; padding: 3px 11px; }
QPushButton:disabled { color: #9aa0a6; background: #eef0f2; border-color: #c4ccd4; }
QLabel[keyboardLink="true"] { border: 1px solid transparent; border-radius: 2px; }
QLabel[keyboardLink="true"]:focus { border-color: #1f5fa8; background: #eef4fb; }
QAbstractItemView, QTextEdit, QPlainTextEdit { border: 1px solid #9aa7b4; padding: 1px; }
QAbstractItemView:focus, QTextEdit:focus, QPlainTextEdit:focus { border: 2px solid #1f5fa8; padding: 0px; }
QLineEdit { border: 1px solid #9aa7b4; border-radius: 2px; padding: 1px 2px; background: #ffffff; }
QLineEdit:focus { border: 2px solid #1f5fa8; padding: 0px 1px; }
QLineEdit:disabled { color: #9aa0a6; background: #eef0f2; border-color: #c4ccd4; }
QComboBox QLineEdit, QComboBox QLineEdit:focus, QAbstractSpinBox QLineEdit, QAbstractSpinBox QLineEdit:focus { border: none; padding: 0px; background: transparent; }
QToolTip { background: #ffffe8; color: #20364d; border: 1px solid #9aa7b4; padding: 3px; }

QStatusBar { background: #20364d; color: #ffffff; }
QStatusBar::item { border: none; }
QStatusBar QLabel, QStatusBar QToolButton { color: #ffffff; padding: 0 6px; font-weight: bold; }
QStatusBar QToolButton { border: 1px solid transparent; border-radius: 2px; padding: 0 5px; }
QStatusBar QToolButton:focus { border: 1px dotted #ffffff; }
QStatusBar QToolButton:hover { background: #35557a; }
QStatusBar QLabel#stFaultLabel { background: #c0392b; }
QStatusBar QLabel#stDriveReady { background: #2e8b57; }
QStatusBar QLabel#stDriveRunLabel { background: #1f5fa8; }
QStatusBar QLabel#stFactoryMode { background: #f0a020; color: #20364d; }
QStatusBar QToolButton#stModified { background: #f0a020; color: #20364d; }
QStatusBar QProgressBar { background: #35557a; border: 1px solid #5b7a9c; max-height: 10px; }
QStatusBar QProgressBar::chunk { background: #6fd08c; }

#Ribbon { background: #ffffff; border-bottom: 1px solid #c4d4e6; }
#RibbonTabRow { background: #1f5fa8; }
#RibbonFileButton { background: #163f73; color: #ffffff; font-weight: bold; border: none; padding: 5px 16px; }
#RibbonFileButton:hover { background: #2a74c4; }
#RibbonFileButton:focus { border-bottom: 3px solid #f0a020; padding-bottom: 2px; }
#RibbonTabBar::tab { background: transparent; color: #ffffff; padding: 5px 14px; border: none; }
#RibbonTabBar::tab:selected { background: #ffffff; color: #1f5fa8; font-weight: bold; }
#RibbonTabBar::tab:hover:!selected { background: #2a74c4; }
#RibbonTabBar::tab:selected:focus { border-bottom: 3px solid #f0a020; padding-bottom: 2px; }
#RibbonTabRow QToolButton[quickAccess="true"] { border: none; padding: 2px; }
#RibbonTabRow QToolButton[quickAccess="true"]:hover { background: #2a74c4; }
#RibbonTabRow QToolButton[quickAccess="true"]:focus { background: #2a74c4; border-bottom: 2px solid #f0a020; padding-bottom: 0px; }
#RibbonTabRow QLabel#AutoUpdate_Label { color: #ffd27a; font-weight: bold; }
#RibbonPages, #RibbonPages QScrollArea, QWidget[ribbonPage="true"] { background: #ffffff; }
QFrame[ribbonGroup="true"] { border-right: 1px solid #dde5ee; }
#RibbonGroupCaption { color: #5a6d80; font-size: 8pt; padding-bottom: 2px; }
QFrame[ribbonGroup="true"] QToolButton { border: 1px solid transparent; border-radius: 3px; padding: 2px 4px; color: #20364d; }
QFrame[ribbonGroup="true"] QToolButton:hover { background: #e6eef6; border-color: #b8cce2; }
QFrame[ribbonGroup="true"] QToolButton:pressed { background: #d0dcea; }
QFrame[ribbonGroup="true"] QToolButton:focus { border-color: #1f5fa8; background: #eef4fb; }
QFrame[ribbonGroup="true"] QToolButton:disabled { color: #9aa0a6; }

#Backstage { background: #ffffff; }
#BackstageCommandList { background: #1f5fa8; }
#BackstageCommandList QToolButton { color: #ffffff; background: transparent; border: none; text-align: left; padding: 8px 24px; font-size: 11pt; }
#BackstageCommandList QToolButton:hover { background: #2a74c4; }
#BackstageCommandList QToolButton:checked { background: #163f73; font-weight: bold; }
#BackstageCommandList QToolButton:focus { border: 1px dotted #ffffff; padding: 7px 23px; }
#BackstageCommandList QToolButton:disabled { color: #8fb3d9; }
#BackstageBackButton { font-size: 18pt; padding: 2px 24px; }
#BackstageSeparator { color: #4d86c6; margin: 0 16px; }
#BackstageHeading { color: #1f5fa8; font-size: 20pt; padding-bottom: 12px; }

QScrollBar:vertical { background: #e9edf1; width: 14px; margin: 0; border: none; }
QScrollBar:horizontal { background: #e9edf1; height: 14px; margin: 0; border: none; }
QScrollBar::handle { background: #8596a8; border-radius: 4px; margin: 3px; }
QScrollBar::handle:vertical { min-height: 28px; }
QScrollBar::handle:horizontal { min-width: 28px; }
QScrollBar::handle:hover, QScrollBar::handle:pressed { background: #5b7a9c; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; }
QScrollBar::add-page, QScrollBar::sub-page { background: none; }

#ParameterTabs::pane { border: none; }
QLabel#PRMGRIDCaption, QLabel#MonitorGridCaption { background-color: rgb(49,106,197); color: white; font-weight: bold; padding: 2px 6px; }
QLabel#PRMGRIDGroupName, QLabel#MonitorGridGroupName { background-color: rgb(0,86,185); color: white; font-weight: bold; padding: 3px 6px; }
QTableView#PRMGRID, QTableView#MonitorGrid { gridline-color: rgb(190,205,230); selection-background-color: rgb(49,106,197); selection-color: white; }
QHeaderView#PRMGRIDHeader::section, QHeaderView#MonitorGridHeader::section { background-color: rgb(49,106,197); color: white; font-weight: bold; border: 0px; border-right: 1px solid rgb(90,140,215); padding: 2px 4px; }
QToolButton[hotSpot="true"] { background: rgba(255, 255, 255, 230); border: 1px solid #b8cce2; border-radius: 6px; color: #1f5fa8; font-weight: bold; padding: 4px; }
QToolButton[hotSpot="true"]:hover { background: #e6eef6; border-color: #1f5fa8; }
QToolButton[hotSpot="true"]:focus { background: #eef4fb; border: 2px solid #1f5fa8; padding: 3px; }
QToolButton[hotSpot="true"]:disabled { color: #9aa0a6; border-color: #dde5ee; }

#CommandPageHeading { color: #1f5fa8; font-size: 18pt; font-weight: bold; }
QToolButton[commandLink="true"] { background: #ffffff; border: 1px solid #c4d4e6; border-radius: 6px; color: #1f5fa8; font-size: 11pt; font-weight: bold; padding: 8px 14px; }
QToolButton[commandLink="true"]:hover { background: #e6eef6; border-color: #1f5fa8; }
QToolButton[commandLink="true"]:focus { background: #eef4fb; border: 2px solid #1f5fa8; padding: 7px 13px; }
QToolButton[commandLink="true"]:disabled { color: #9aa0a6; border-color: #dde5ee; }
QToolButton[applicationChoice="true"] { border: 1px solid transparent; border-radius: 3px; padding: 3px; }
QToolButton[applicationChoice="true"]:hover { background: #e6eef6; border-color: #b8cce2; }
QToolButton[applicationChoice="true"]:focus { background: #eef4fb; border-color: #1f5fa8; }
QToolButton[startLink="true"] { border: 1px solid transparent; border-radius: 2px; color: #1f5fa8; text-decoration: underline; }
QToolButton[startLink="true"]:focus { border-color: #1f5fa8; background: #eef4fb; }
QToolButton[startLink="true"]:disabled { color: #9aa0a6; }
#AboutPage QLabel#lblProgramName { color: #1f5fa8; font-size: 16pt; font-weight: bold; }
#AboutPage QLabel#lblNotice { color: #5a6d80; }

#Drive_Select_Serial_Setup QLabel#USB_CONNECTED { background: #2e8b57; color: #ffffff; font-weight: bold; padding: 0 6px; border-radius: 3px; }
#Drive_Select_Serial_Setup QLabel#USB_DISCONNECTED { color: #5a6d80; }
#Drive_Select_Serial_Setup QLabel#DriverLabel { color: #c0392b; font-weight: bold; }

#LOADING QLabel#lblStarting { color: #d01010; font-family: Arial; font-size: 10pt; }
#LOADING QProgressBar { background: #ffffff; border: none; }
#LOADING QProgressBar::chunk { background: #0054b8; }
)");
}

// Setting a sheet polishes the existing widgets again, so calling this before the windows are
// built saves that work. A second call sets the same style and sheet once more but adds no second
// key filter, because InstallEnterPressesFocusedButton marks the application.
void applyApplicationStyle(QApplication& app)
{
    // The name is looked up first because QStyleFactory::create returns null for a style it
    // doesn't know. Without Fusion the current style stays and the sheet is laid over it. The
    // application takes ownership of the created style.
    if (QStyleFactory::keys().contains(QStringLiteral("Fusion")))
        app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // Replaces a sheet set on the application earlier. A sheet set on a single widget is still
    // combined with this one and wins where both set the same property.
    app.setStyleSheet(applicationStyleSheet());
    // The focused button and the default button can be two different ones, each with its own frame
    // from the sheet. The filter gives Enter to the focused one, so that the key follows the focus
    // frame.
    InstallEnterPressesFocusedButton(app);
}

} // namespace controls
