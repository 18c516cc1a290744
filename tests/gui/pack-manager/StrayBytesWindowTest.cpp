// The pack manager decides on bytes behind a pack file's last chunk as the
// console does: stray bytes there (behind the file's last chunk or inside
// an item behind its last chunk) are the file cut short and refused saying
// so, with nothing added; a pad of zeros is taken.

#include "console/support/PackChunks.h"
#include "ImportWindowSupport.h"

#include <string>

namespace {

using ConsoleTest::packChunk;

QByteArray strayFileBytes(const std::string &bytes)
{
    return QByteArray(bytes.data(), int(bytes.size()));
}

class StrayBytesWindow : public GuiTest::ImportWindowFixture {};

} // namespace

TEST_F(StrayBytesWindow, StrayBytesAreRefusedAsTheFileCutShortZerosAreTaken)
{
    newPack("Mine");
    PackManager &s = build();
    s.show();
    GuiTest::spin(0);
    s.on_packList_currentRowChanged(0);
    const std::string entries = packChunk("ETIT", "Groove") + packChunk("EEXT", "sty") + packChunk("FBIN", "a style");
    const std::string good = packChunk("XPFH", "") + packChunk("ETIT", "Pack") + packChunk("BLOB", entries);
    const struct {
        const char *name;
        std::string bytes;
        bool taken;
    } cases[] = {
        {"OneStray.ppf", good + "\x01", false},
        {"ThreeStray.ppf", good + std::string("\0\0\x05", 3), false},
        {"StrayInAnItem.ppf", packChunk("XPFH", "") + packChunk("ETIT", "Pack") + packChunk("BLOB", entries + "\x01\x02"),
         false},
        {"Zeros.ppf", good + std::string(3, '\0'), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = writeBytes(QString::fromLatin1(c.name), strayFileBytes(c.bytes));
        const QStringList before = contentNames();
        answerFiles({path});
        const auto intoPack = messagesOf([&] { s.onImportContentsTriggered(); });
        if (c.taken) {
            EXPECT_EQ(contentNames().size(), before.size() + 1) << contentNames().join(", ").toStdString();
            continue;
        }
        ASSERT_EQ(intoPack.first.size(), 1u);
        EXPECT_TRUE(intoPack.first.front().startsWith("An error occurred and data could not be imported."));
        EXPECT_TRUE(intoPack.second.contains("[Error]:Truncated pack file.")) << intoPack.second.toStdString();
        EXPECT_EQ(contentNames(), before);

        answerFiles({path});
        const QString shown = onlyMessageOf([&] { s.onImportPackTriggered(); });
        EXPECT_TRUE(shown.contains("Truncated pack file.")) << shown.toStdString();
        EXPECT_EQ(tileNames(), QStringList({"Mine"}));
    }
}
