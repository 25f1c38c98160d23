// The template reader's checks of what a template names: numbers that the
// painter and the exports can use, and pictures from the template's own
// folder only.

#include "files/ReportTemplate.h"
#include "ReportTestSupport.h"

#include <QImage>
#include <gtest/gtest.h>

namespace
{

// The multi-argument arg() fills the three markers in one pass, so a %1 inside an inserted text is
// not replaced again. The texts go in unescaped and must already be valid XML.
QByteArray templateWith(const QString& pageAttributes, const QString& bandAttributes, const QString& object)
{
    return QStringLiteral("<tvsim-report version=\"1\"><page %1><band %2>%3</band></page></tvsim-report>")
        .arg(pageAttributes, bandAttributes, object)
        .toUtf8();
}

TEST(ReportTemplate, NonFiniteNumbersAreRefused)
{
    // Qt's text-to-double conversion can accept nan and inf, so a successful conversion alone does
    // not prove a usable number.
    const char* const spellings[] = {"nan", "NaN", "NAN", "-nan", "+nan", " nan ", "inf", "-inf", "+inf", "INF"};
    // Where a number stands: the attribute named in the error, and the template around it.
    const struct {
        const char* attribute;
        const char* page;
        const char* band;
        const char* object;
    } places[] = {
        {"height", "", "height=\"%1\"", ""},
        {"left", "", "", "<memo left=\"%1\"/>"},
        {"top", "", "", "<picture top=\"%1\"/>"},
        {"width", "", "", "<shape width=\"%1\"/>"},
        {"height", "", "", "<richtext height=\"%1\"/>"},
        {"font-size", "", "", "<memo font-size=\"%1\">x</memo>"},
        {"frame-width", "", "", "<memo frame=\"all\" frame-width=\"%1\">x</memo>"},
        {"margins", "margins=\"10 %1 10 10\"", "", ""},
    };
    for (const char* spelling : spellings)
        for (const auto& p : places) {
            const QString number = QString::fromLatin1(spelling);
            // A row has its marker in one of the three texts; arg() returns the other two
            // unchanged. The margins row with nan becomes "10 nan 10 10", so the bad number must
            // be found past the first of the four.
            const QByteArray xml =
                templateWith(QString::fromLatin1(p.page).arg(number), QString::fromLatin1(p.band).arg(number),
                             QString::fromLatin1(p.object).arg(number));
            TReportTemplate t;
            QString error;
            EXPECT_FALSE(ParseReportTemplate(xml, {}, t, error)) << xml.toStdString();
            EXPECT_TRUE(error.contains(QString::fromLatin1(p.attribute))) << error.toStdString();
        }
    // Ordinary numbers still pass, in the spellings templates use.
    TReportTemplate t;
    QString error;
    // Guards against refusing too much: an exponent, a plus sign, surrounding blanks and a zero
    // frame width are legal. ASSERT, because the indexing below needs a parsed page, band and
    // object.
    ASSERT_TRUE(
        ParseReportTemplate(templateWith(QStringLiteral("margins=\"10 12.5 10 1e1\""), QStringLiteral("height=\"+20\""),
                                         QStringLiteral("<memo left=\" 1.5 \" font-size=\"8.5\" "
                                                        "frame=\"all\" frame-width=\"0\">x</memo>")),
                            {}, t, error))
        << error.toStdString();
    EXPECT_EQ(t.pages[0].bands[0].height, 20.0);
    EXPECT_EQ(t.pages[0].bands[0].objects[0].style.fontSize, 8.5);
    // The second of the four margins is the top one. The values compared here are exact in binary,
    // so no tolerance is needed.
    EXPECT_EQ(t.pages[0].margins.top(), 12.5);
}

// Creates the parent folders first, since QImage::save does not. The height is fixed, so the width
// alone tells pictures apart. A failed ASSERT_TRUE leaves this function, not its caller.
void writePicture(const QString& path, int width)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(width, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(path, "PNG")) << path.toStdString();
}

// A template folder with a picture of its own, a link to a picture outside it
// and a link inside it; the outside picture is 7 pixels wide, the inside one 5.
class ReportTemplatePictures : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = report_test::freshFolder();
        // One level below root, so that ../outside names a real folder beside it.
        folder = root + u"/templates"_qs;
        writePicture(folder + u"/pictures/logo.png"_qs, 5);
        writePicture(root + u"/outside/secret.png"_qs, 7);
        QFile::link(root + u"/outside/secret.png"_qs, folder + u"/escape.png"_qs);
        QFile::link(folder + u"/pictures/logo.png"_qs, folder + u"/alias.png"_qs);
        // Linking the folder gives a path without .. whose last part is no link, yet which ends
        // outside.
        QFile::link(root + u"/outside"_qs, folder + u"/outside-folder"_qs);
    }
    // The width of the picture read for File; -1 when the template is refused.
    int pictureWidth(const QString& File, QString& Error)
    {
        const QByteArray xml =
            templateWith({}, {}, QStringLiteral("<picture name=\"Logo\" file=\"%1\"/>").arg(File.toHtmlEscaped()));
        TReportTemplate t;
        if (!ParseReportTemplate(xml, folder, t, Error))
            return -1;
        // A null picture has width 0, so the outcomes stay distinct: 5 is the inside picture, 0 an
        // object left empty, and 7 would mean that the outside picture was read.
        return t.pages[0].bands[0].objects[0].picture.width();
    }

    QString root, folder;
};

TEST_F(ReportTemplatePictures, OnlyPicturesInsideTheTemplatesFolderAreRead)
{
    // What counts is where a path ends after dots and links, not its spelling: the absolute path
    // into the folder passes, as does alias.png. ../outside/missing.png is refused although
    // nothing is there to read, while pictures/missing.png merely gives 0.
    const struct {
        QString file;
        int width; // -1: the template is refused
    } rows[] = {
        {u"pictures/logo.png"_qs, 5},
        {u"./pictures/../pictures/logo.png"_qs, 5},
        {folder + u"/pictures/logo.png"_qs, 5},
        {u"alias.png"_qs, 5},
        {u"pictures/missing.png"_qs, 0}, // a missing picture leaves the object empty, as before
        {u"pictures"_qs, 0},             // so does a folder
        {u"../outside/secret.png"_qs, -1},
        {u"pictures/../../outside/secret.png"_qs, -1},
        {root + u"/outside/secret.png"_qs, -1},
        {u"escape.png"_qs, -1},
        {u"outside-folder/secret.png"_qs, -1},
        {u"../outside/missing.png"_qs, -1},
        {u"/etc/passwd"_qs, -1},
        {u"/"_qs, -1},
        {u".."_qs, -1},
    };
    for (const auto& r : rows) {
        QString error;
        EXPECT_EQ(pictureWidth(r.file, error), r.width) << r.file.toStdString();
        if (r.width < 0) {
            EXPECT_TRUE(error.contains(u"<picture>"_qs) && error.contains(u"outside the template's folder"_qs))
                << error.toStdString();
        }
    }
}

TEST_F(ReportTemplatePictures, WithoutAFolderNoPictureIsRead)
{
    // The picture exists and its path is absolute, so the refusal comes from the empty folder
    // argument and not from a missing file.
    const QByteArray xml =
        templateWith({}, {}, QStringLiteral("<picture file=\"%1\"/>").arg(root + u"/outside/secret.png"_qs));
    TReportTemplate t;
    QString error;
    EXPECT_FALSE(ParseReportTemplate(xml, {}, t, error));
}

TEST(ReportTemplate, TheShippedTemplatesLoadWithTheirPictures)
{
    for (const char* name : {"PRMREPORT_Tvp.fr3", "PRMREPORT2_Tvp.fr3", "PRMREPORT3_Tvp.fr3", "MONREPORT_Tvp.fr3"}) {
        TReportTemplate t;
        QString error;
        ASSERT_TRUE(LoadReportTemplate(Program_Folder + u'/' + QString::fromLatin1(name), t, error))
            << error.toStdString();
        for (const TReportPage& page : t.pages)
            for (const TReportBand& band : page.bands)
                for (const TReportObject& o : band.objects)
                    if (o.name == u"NetworkMaster") {
                        // Loading without an error is not enough, since a missing picture only
                        // leaves its object empty.
                        EXPECT_FALSE(o.picture.isNull()) << name;
                    }
    }
}

} // namespace
