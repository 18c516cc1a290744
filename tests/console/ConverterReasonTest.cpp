// A file the library root's import hands to a converter (a REX loop, a
// foreign voice, an expansion pack) and that the converter refuses ends the
// run with a reason that names what is wrong, never the bare "the file could
// not be imported": the batch's last line says it, the run ends with status
// 1 and the library holds no pack. A loop the REX library reads is still
// imported. The loops are the stand-in library's one-line texts.

#include "support/ProgramScript.h"

#include <QSettings>
#include <gtest/gtest.h>

#include <string>

namespace {

class ConverterReason : public ConsoleTest::ProgramScript {
protected:
    void useRexLibrary()
    {
        QSettings(QDir(profile()).filePath(QStringLiteral("Ombrel.ini")), QSettings::IniFormat)
            .setValue(QStringLiteral("Custom/Importer/REX/Library"), QStringLiteral(FAKE_REX_LIBRARY));
    }

    struct Case {
        const char *name;
        QByteArray bytes;
        // Empty: the file is imported.
        std::string reason;
    };

    void expectEach(const std::vector<Case> &cases)
    {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            const QString path = dir.filePath(QString::fromLatin1(c.name));
            write(path, c.bytes);
            int status = -1;
            QStringList printed = runScript("root-import-pack " + path.toUtf8() + "\nroot-size\n", 120000, &status);
            if (!printed.isEmpty() && printed.last().startsWith(QStringLiteral("WoQ>")))
                printed.removeLast();
            ASSERT_GE(printed.size(), 2) << printed.join('\n').toStdString();
            const std::string imported = printed[printed.size() - 2].toStdString();
            if (c.reason.empty()) {
                EXPECT_EQ(imported.rfind("done:root-import-pack ", 0), 0u) << imported;
                EXPECT_EQ(printed.last(), "1");
                EXPECT_EQ(status, 0);
                // The next case starts from an empty library.
                ASSERT_EQ(runToEnd("root-delete-pack #0\n").value(0).left(5), QStringLiteral("done:"));
            } else {
                EXPECT_EQ(imported, "failed:root-import-pack " + path.toStdString() + ": " + c.reason);
                EXPECT_EQ(printed.last(), "0");
                EXPECT_EQ(status, 1);
            }
        }
    }
};

} // namespace

TEST_F(ConverterReason, ADamagedLoopSaysWhatIsWrongAGoodOneIsImported)
{
    useRexLibrary();
    const std::string undecoded = "a damaged REX file: the REX library cannot decode it";
    const std::string outOfRange = "a damaged REX file: its loop is out of range";
    expectEach({
        {"Garbage.rx2", QByteArray("\x01\x02\x03 not a loop", 15), undecoded},
        {"Short.rcy", "FAKEREX 2 100", undecoded},
        {"NoInfo.rex", "FAKEREX 2 100 120000 384000 4 4 64 fail=info", undecoded},
        {"Meter.rx2", "FAKEREX 2 100 120000 384000 4 3 64", outOfRange},
        {"Channels.rx2", "FAKEREX 3 100 120000 384000 4 4 64", outOfRange},
        {"NoSlice.rx2", "FAKEREX 2 0 120000 384000 4 4 64", outOfRange},
        {"Render.rx2", "FAKEREX 2 100 120000 384000 4 4 64 fail=render",
         "a damaged REX file: a slice of it cannot be rendered"},
        {"Slices.rx2", "FAKEREX 2 501 120000 384000 4 4 64", "a REX file has at most 500 slices"},
        {"Good.rx2", "FAKEREX 2 100 120000 384000 4 4 64", ""},
    });
}

TEST_F(ConverterReason, WithoutARexLibraryTheLoopIsRefusedSayingSo)
{
    expectEach({{"Beat.rx2", "FAKEREX 2 100 120000 384000 4 4 64",
                 "REX files cannot be read here: no REX library is set"}});
}

// The converter reads no foreign voice and no expansion pack: each such
// file, damaged or not, is refused with the converter's reason.
TEST_F(ConverterReason, AForeignVoiceOrExpansionPackIsRefusedWithTheConvertersReason)
{
    const std::string voice = "foreign voice files cannot be read here";
    expectEach({
        {"Junk.uvi", QByteArray("\x00\xff junk", 7), voice},
        {"Junk.uvn", QByteArray("\x02\x00\x00", 3), voice},
        {"Junk.uvd", QByteArray("\x7f\x7f\x7f\x7f", 4), voice},
        {"Junk.qvx", QByteArray("\x01 pack", 6), "expansion-pack files cannot be read here"},
    });
}
