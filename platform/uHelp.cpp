/*
 * Turns a help file name into a folder of pages and a topic into one page of that folder, then
 * shows the page. SetChmFile must have found a folder first; until then topics have no page.
 * HelpTopic takes the page from TopicPage, has it checked as a data file and hands it to the
 * registered viewer, or to the link opener when there is none. The viewer is shared by all help
 * objects, the folder belongs to one.
 */
#include "uHelp.h"

#include "Folders.h"
#include "LinkOpener.h"
#include "Messages.h"
#include "TrustedFilesReport.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace
{

TCustomHelp::PageViewer& pageViewer()
{
    static TCustomHelp::PageViewer viewer;
    return viewer;
}

} // namespace

// Compares the paths as plain text, so HelpFolder must be absolute and without a closing slash, as
// SetChmFile stores it.
QString HelpFolderLabel(const QString& Path, const QString& HelpFolder)
{
    return QFileInfo(Path).absolutePath() == HelpFolder ? QStringLiteral("the help folder")
                                                        : platform::DataFileFolderLabel(Path, HelpFolder);
}

const QStringList& ProgramHelpTopics()
{
    using namespace help_topic;
    static const QStringList topics = {
        Welcome,
        Starting_a_New_Project,
        Edit_Parameters,
        Program_Setup,
        Simulation,
        Establish_Communication,
        File_Operations,
        Drive_Converter,
        Ethernet_Configurator,
        Monitor_Panel,
        Drive_Control,
    };
    return topics;
}

void TCustomHelp::SetChmFile(const QString& Name)
{
    // Backslashes are turned first because QFileInfo splits at them on Windows alone:
    // "C:\Docs\KSIMTVP.chm" gives "KSIMTVP" on every platform.
    const QString base = QFileInfo(QString(Name).replace(u'\\', u'/')).completeBaseName();
    if (base.isEmpty())
        return;
    const QFileInfo folder(platform::programFolder() + u'/' + base + QStringLiteral(".help"));
    if (folder.isDir())
        m_hhsHelp = folder.absoluteFilePath();
}

QString TCustomHelp::GetChmFile() const
{
    return m_hhsHelp.value_or(QString());
}

QString TCustomHelp::TopicPage(const QString& ATopic) const
{
    if (!m_hhsHelp)
        return {};
    // A topic is a page name: no folder, nothing but letters, digits and a few marks.
    static const QRegularExpression pageName(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9_. -]*$"));
    if (!pageName.match(ATopic).hasMatch())
        return {};
    // The last extension is dropped before .htm is added, so "Welcome" and "Welcome.htm" lead to
    // the same page.
    const QString page = QFileInfo(ATopic).completeBaseName() + QStringLiteral(".htm");
    return platform::RealFileInsideFolder(*m_hhsHelp + u'/' + page, *m_hhsHelp);
}

int32_t TCustomHelp::HelpTopic(const QString& ATopic)
{
    // Without a help folder the call ends silently; a missing page below gets a message.
    if (!m_hhsHelp)
        return 0;
    const QString page = TopicPage(ATopic);
    if (page.isEmpty()) {
        ShowErrorMessage(QStringLiteral("The help page \"%1\" is not available.").arg(ATopic));
        return 0;
    }
    // Read as every data file of the program: a page others could change is named and not shown.
    if (!platform::OpenTrustedDataFile(page, HelpFolderLabel(page, *m_hhsHelp), kHelpPageKind).trusted())
        return 0;
    // A registered viewer decides alone: when it returns false the result is 0, and the browser is
    // not tried.
    if (pageViewer())
        return pageViewer()(page) ? 1 : 0;
    return platform::OpenLink(page, *m_hhsHelp) ? 1 : 0;
}

void TCustomHelp::SetPageViewer(PageViewer Viewer)
{
    pageViewer() = std::move(Viewer);
}
