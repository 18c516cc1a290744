// The pack manager's message when a converter refuses a file imported as a
// new pack (a foreign voice, an expansion pack, a REX loop with no REX
// library to read it) says why, not only that data could not be imported;
// and no pack is added.

#include "ImportWindowSupport.h"

namespace {

class ConverterReasonWindow : public GuiTest::ImportWindowFixture {};

} // namespace

TEST_F(ConverterReasonWindow, TheMessageSaysWhyTheConverterRefusedTheFile)
{
    newPack("Mine");
    PackManager &s = build();
    s.show();
    GuiTest::spin(0);
    const struct {
        const char *name;
        QByteArray bytes;
        QString reason;
    } cases[] = {
        {"Junk.uvi", QByteArray("\x00\xff junk", 7), "Foreign voice files cannot be read here."},
        {"Junk.qvx", QByteArray("\x01 pack", 6), "Expansion-pack files cannot be read here."},
        {"Beat.rx2", "FAKEREX 2 100 120000 384000 4 4 64", "REX files cannot be read here: no REX library is set."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = writeBytes(QString::fromLatin1(c.name), c.bytes);
        answerFiles({path});
        const QString shown = onlyMessageOf([&] { s.onImportPackTriggered(); });
        EXPECT_TRUE(shown.startsWith("An error occurred and data could not be imported.")) << shown.toStdString();
        EXPECT_TRUE(shown.contains(c.reason)) << shown.toStdString();
        EXPECT_EQ(tileNames(), QStringList({"Mine"}));
    }
}
