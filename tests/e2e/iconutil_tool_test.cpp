// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/icnsfile.h"
#include "platform/toolparent.h"

#include "support/bundlefixture.h"
#include "support/testhome.h"
#include "support/umbelprocess.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>

#include <unistd.h>

namespace {

// Runs the built iconutil helper on a folder of PNG files and checks the icns file it writes, its
// exit code, its error text and what it leaves on disk. SetUp() writes a complete iconset before
// each test, from the same IcnsFile list that expectIconsetIn() later compares the result with.
// Exit code 0 stands for a finished conversion, 1 for one that failed and 2 for a mistake on the
// command line.
class IconutilToolTest : public TestHome {
protected:
    QString iconset() const { return path(QStringLiteral("Work.iconset")); }

    // The base class goes first, because the iconset is written to a path it provides.
    void SetUp() override
    {
        TestHome::SetUp();
        writeIconset();
    }

    // May be called again on an existing folder, which puts back a picture that a test has
    // removed.
    void writeIconset() const
    {
        QDir().mkpath(iconset());
        for (const IcnsFile::IconsetImage &image : IcnsFile::iconsetImages()) {
            QImage picture(image.pixels, image.pixels, QImage::Format_ARGB32);
            // The remainder keeps red within the 0 to 255 that QColor accepts: 128 pixels give
            // 128, 512 give 0.
            picture.fill(QColor(image.pixels % 256, 90, 200));
            EXPECT_TRUE(picture.save(iconset() + QLatin1Char('/') + image.fileName, "PNG"));
        }
    }

    static ProcessResult iconutil(const QStringList &arguments)
    {
        return runProcess(buildHelper(QStringLiteral("iconutil")), arguments);
    }

    /** The icns file's elements, which must be exactly the iconset's images. */
    void expectIconsetIn(const QString &icns) const
    {
        const QList<IcnsFile::Element> elements = IcnsFile::decode(BundleFixture::readFile(icns));
        // Guards the indexing below. A failure here leaves only this helper, and the calling test
        // goes on.
        ASSERT_EQ(elements.size(), IcnsFile::iconsetImages().size()) << icns.toStdString();
        for (qsizetype i = 0; i < elements.size(); ++i) {
            const IcnsFile::IconsetImage &image = IcnsFile::iconsetImages()[i];
            EXPECT_EQ(elements[i].type, image.type);
            // The bytes are compared, not the pixels, so the PNG files must go into the icns file
            // unchanged and in list order.
            EXPECT_EQ(elements[i].png, BundleFixture::readFile(iconset() + QLatin1Char('/') + image.fileName));
        }
    }
};

TEST_F(IconutilToolTest, ConvertsToTheNamedFileOrBesideTheIconset)
{
    const QString named = path(QStringLiteral("out/Named.icns"));
    BundleFixture::writeFile(named, "an older file that gets replaced");

    ProcessResult result = iconutil({QStringLiteral("-c"), QStringLiteral("icns"), iconset(), QStringLiteral("-o"), named});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    expectIconsetIn(named);
    // Hidden files are listed too, so a temporary file with a leading dot would be noticed.
    EXPECT_EQ(QDir(path(QStringLiteral("out"))).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Named.icns")})
        << "no temporary file is left beside the output";

    // Without -o the name comes from the iconset, and the trailing slash must not matter:
    // "Work.iconset/" becomes "Work.icns" beside it.
    result = iconutil({QStringLiteral("-c"), QStringLiteral("icns"), iconset() + QLatin1Char('/')});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    expectIconsetIn(path(QStringLiteral("Work.icns")));
}

TEST_F(IconutilToolTest, FailuresExitOneAndKeepTheOldOutput)
{
    const QString output = path(QStringLiteral("Kept.icns"));
    BundleFixture::writeFile(output, "previous");
    // With one picture missing the conversion must fail as a whole, name that picture and leave
    // the earlier output alone.
    QFile::remove(iconset() + QStringLiteral("/icon_256x256@2x.png"));

    ProcessResult result = iconutil({QStringLiteral("-c"), QStringLiteral("icns"), iconset(), QStringLiteral("-o"), output});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains("icon_256x256@2x.png")) << result.err.toStdString();
    EXPECT_EQ(BundleFixture::readFile(output), "previous");

    // Restores the removed picture, so that the missing output folder is the only reason left to
    // fail.
    writeIconset();
    result = iconutil({QStringLiteral("-c"), QStringLiteral("icns"), iconset(), QStringLiteral("-o"),
                       path(QStringLiteral("missing/folder/Out.icns"))});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains("missing/folder/Out.icns")) << result.err.toStdString();
}

TEST_F(IconutilToolTest, CommandLineMistakesExitTwo)
{
    const QString c = QStringLiteral("-c");
    const QString icns = QStringLiteral("icns");
    const QString other = path(QStringLiteral("Other.iconset"));
    // In order: no arguments, no -c, no iconset, no format, a format other than icns, a folder
    // without the .iconset ending, -o without a value, an unknown option and two inputs.
    const QList<QStringList> cases = {
        {},
        {iconset()},
        {c, icns},
        {c},
        {c, QStringLiteral("iconset"), iconset()},
        {c, icns, path(QStringLiteral("Work.folder"))},
        {c, icns, iconset(), QStringLiteral("-o")},
        {c, icns, iconset(), QStringLiteral("--verbose")},
        {c, icns, iconset(), other},
    };
    for (const QStringList &arguments : cases) {
        const ProcessResult result = iconutil(arguments);
        EXPECT_EQ(result.exitCode, 2) << arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(result.err.contains("usage:")) << result.err.toStdString();
    }
    // Several cases name the complete iconset, whose default output is this file, so it would
    // exist if one of them had been converted.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("Work.icns"))));
}

// A full disk must read as one: the message once said only "Unknown error". A file size limit
// fails the write the same way (with SIGXFSZ ignored, as it stays across exec).
TEST_F(IconutilToolTest, AFailedWriteSaysWhy)
{
    const QString output = path(QStringLiteral("Limited.icns"));
    const ProcessResult result = runWithFileSizeLimit(8, buildHelper(QStringLiteral("iconutil")),
                                                      {QStringLiteral("-c"), QStringLiteral("icns"), iconset(), QStringLiteral("-o"), output});
    EXPECT_EQ(result.exitCode, 1);
    // "File too large" is the system's text for EFBIG, the error a write gets beyond the size
    // limit.
    EXPECT_EQ(result.err, "iconutil: " + output.toUtf8() + ": File too large\n");
    EXPECT_FALSE(QFile::exists(output));
    // Searches for the name anywhere in a file name, hidden files included, to catch a partial
    // temporary file as well.
    EXPECT_EQ(QDir(home()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("Limited")), QStringList());
}

// A helper whose parent is gone works on for nobody, in a folder the next writer removes.
TEST_F(IconutilToolTest, DoesNothingWhenTheProcessThatStartedItIsGone)
{
    // The helper's real parent is this test process, but the variable names the test's own parent.
    // The mismatch looks to the helper as if its starter had gone.
    qputenv(ToolParent::variable, QByteArray::number(::getppid()));
    const ProcessResult result = iconutil({QStringLiteral("-c"), QStringLiteral("icns"), iconset()});
    // Cleared straight after the run, since helpers started later from this process would inherit
    // it and refuse to work.
    qunsetenv(ToolParent::variable);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("Work.icns"))));
}

} // namespace
