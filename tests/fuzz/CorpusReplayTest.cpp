// Feeds every kept corpus file and reproducer of every fuzz target to the
// target, so that an input that once broke the program is tried by every
// test run, with or without a fuzzer at hand.

#include "FuzzSupport.h"
#include "FuzzTargets.h"
#include "TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

namespace
{

struct ReplayedTarget {
    const char* name;
    void (*entry)(const uint8_t*, std::size_t);
};

const ReplayedTarget kReplayedTargets[] = {
    {"project_file", fuzz::ProjectFile},
    {"tagged_lines", fuzz::TaggedLines},
    {"dependency_scripts", fuzz::DependencyScripts},
    {"modbus_reply", fuzz::ModbusReply},
    {"rtf_text", fuzz::RtfText},
    {"definition_file", fuzz::DefinitionFile},
    {"library_cache", fuzz::LibraryCache},
    {"cmp_file", fuzz::CmpFile},
    {"report_template", fuzz::ReportTemplate},
};

void PrintTo(const ReplayedTarget& target, std::ostream* os)
{
    *os << target.name;
}

QStringList inputsOf(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

class CorpusReplay : public ::testing::TestWithParam<ReplayedTarget>
{
};

TEST_P(CorpusReplay, EveryKeptInputRunsThrough)
{
    fuzz::EnsureApplication();
    const QString root = testing_support::sourceFolder() + QStringLiteral("/tests/fuzz");
    const QString name = QString::fromLatin1(GetParam().name);
    const QStringList corpus = inputsOf(root + QStringLiteral("/corpus/") + name);
    EXPECT_FALSE(corpus.isEmpty()) << "no corpus for " << GetParam().name;
    for (const QString& path : corpus + inputsOf(root + QStringLiteral("/reproducers/") + name)) {
        SCOPED_TRACE(path.toStdString());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        GetParam().entry(reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size()));
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, CorpusReplay, ::testing::ValuesIn(kReplayedTargets),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
