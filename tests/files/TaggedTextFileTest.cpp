#include "ProjectFileTestSupport.h"

#include "drivedata/TaggedTextFile.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace project_test;

namespace {

// Reading a file as one text with views of its lines gives the lines that
// reading it as a list of strings gives, and the same result for a file that
// cannot be read.
TEST(TaggedTextFile, LineViewsSplitAsTheLineList)
{
    QList<QByteArray> texts = {
        "",
        "one",
        "one\r\ntwo\r\n",
        "one\ntwo\nthree",
        "one\rtwo\r",
        "\r\n\r\n",
        "a\r\r\nb\n\rc",
        "trailing blanks  \r\n\t\r\n",
        "\x80\x9f\xe4\xff\r\n\x81",
    };
    // Line ends and other controls at every place around the blocks the
    // split scans at once, a CR LF also across two blocks.
    for (int at = 0; at < 20; ++at)
        for (const QByteArray& end : {QByteArray("\r\n"), QByteArray("\n"), QByteArray("\r"), QByteArray("\t\x0b\x0e")})
            texts << QByteArray(at, 'x') + end + QByteArray(17 - at % 9, 'y') + "\r\n" + QByteArray(at % 5, 'z');
    const QString folder = freshFolder();
    int n = 0;
    for (const QByteArray& bytes : texts) {
        SCOPED_TRACE(bytes.toStdString());
        const QString path = folder + "/text" + QString::number(++n) + ".txt";
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
        file.close();

        QStringList expected;
        ASSERT_EQ(Read_Ansi_Text_Lines(path, expected), 0);
        QString text;
        std::vector<QStringView> views;
        ASSERT_EQ(Read_Ansi_Text_Views(path, text, views), 0);
        QStringList lines;
        for (QStringView view : views)
            lines << view.toString();
        EXPECT_EQ(lines, expected);
    }

    QStringList none;
    QString text = "left over";
    std::vector<QStringView> views(3);
    const QString missing = folder + "/missing.txt";
    const int32_t listResult = Read_Ansi_Text_Lines(missing, none);
    EXPECT_NE(listResult, 0);
    EXPECT_EQ(Read_Ansi_Text_Views(missing, text, views), listResult);
    EXPECT_TRUE(text.isEmpty());
    EXPECT_TRUE(views.empty());
}

} // namespace
