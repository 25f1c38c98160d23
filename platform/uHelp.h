#pragma once
// The program's help: HTML pages, one per topic, in a folder beside the
// program. The help file name the program sets ("KSIMTVP.chm") names that
// folder: the program folder + the name's base name + ".help"
// ("KSIMTVP.help"), whatever folder or extension the given name has. A topic
// is a page name without extension ("Welcome" shows "Welcome.htm").
//
// The pages open in the help window the program registers as the viewer;
// without one, in the desktop's browser through the checked link opener.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

// The topics the program asks for.
namespace help_topic
{
inline const QString Welcome = QStringLiteral("Welcome");
inline const QString Starting_a_New_Project = QStringLiteral("Starting_a_New_Project");
inline const QString Edit_Parameters = QStringLiteral("Edit_Parameters");
inline const QString Program_Setup = QStringLiteral("Program_Setup");
inline const QString Simulation = QStringLiteral("Simulation");
inline const QString Establish_Communication = QStringLiteral("Establish_Communication");
inline const QString File_Operations = QStringLiteral("File_Operations");
inline const QString Drive_Converter = QStringLiteral("Drive_Converter");
inline const QString Ethernet_Configurator = QStringLiteral("Ethernet_Configurator");
inline const QString Monitor_Panel = QStringLiteral("Monitor_Panel");
inline const QString Drive_Control = QStringLiteral("Drive_Control");
} // namespace help_topic

// Every topic above.
const QStringList& ProgramHelpTopics();

// The help's pages and what they show are read as every data file of the
// program (platform/TrustedFilesReport.h): one others could change is named
// as a help page, with the reason, and not shown.
inline const QString kHelpPageKind = QStringLiteral("help page");
// How the reasons name the folder of a help file: "the help folder" for the
// folder itself, else the folder's own name.
QString HelpFolderLabel(const QString& Path, const QString& HelpFolder);

class TCustomHelp
{
public:
    // Shows a help page (a full path); true when shown.
    using PageViewer = std::function<bool(const QString& PagePath)>;

    TCustomHelp() = default;
    virtual ~TCustomHelp() = default;

    // Points the help at the pages folder the name stands for, when that folder
    // exists; otherwise nothing changes.
    void SetChmFile(const QString& Name);
    // The help's folder; empty while there is none.
    QString GetChmFile() const;

    // Shows the topic's page; 0 without help pages or when the topic has no page.
    int32_t HelpTopic(const QString& ATopic);
    // The page of a topic, a file inside the help's folder; empty when there is none.
    QString TopicPage(const QString& ATopic) const;

    // The viewer the windows register; none hands pages to the desktop's browser.
    static void SetPageViewer(PageViewer Viewer);

private:
    // The help system: the folder of the pages, none until a valid one is set.
    std::optional<QString> m_hhsHelp;
};

class THelp : public TCustomHelp
{
};
