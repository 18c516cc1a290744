// The pack manager's message when a damaged pack file is refused, imported
// as a new pack or into the open pack: it says what in the file is wrong
// (the pack's title, an item's entry, bytes behind the last chunk, a file
// cut short), not only that data could not be imported; and nothing of the
// file is added.

#include "console/support/PackChunks.h"
#include "ImportWindowSupport.h"

#include <string>

namespace {

using ConsoleTest::packChunk;

std::string item(const std::string &title, const std::string &type)
{
    return packChunk("BLOB", packChunk("ETIT", title) + packChunk("EEXT", type) + packChunk("FBIN", "the bytes of a style"));
}

QByteArray bytesOf(const std::string &bytes)
{
    return QByteArray(bytes.data(), int(bytes.size()));
}

class DamagedPackWindow : public GuiTest::ImportWindowFixture {};

} // namespace

TEST_F(DamagedPackWindow, TheMessageSaysWhatInTheFileIsWrong)
{
    newPack("Mine");
    PackManager &s = build();
    s.show();
    GuiTest::spin(0);
    s.on_packList_currentRowChanged(0);
    const std::string header = packChunk("XPFH", "");
    const std::string good = item("Groove", "sty");
    const struct {
        const char *name;
        std::string bytes;
        // The reason as a sentence, for the new pack and for the open one
        // (empty: the open pack takes the file).
        QString asPack;
        QString intoPack;
    } cases[] = {
        {"TitleDots.ppf", header + packChunk("ETIT", "..") + good,
         "A damaged pack file: the pack's title \"..\" can name no pack.", ""},
        {"Untitled.ppf", header + good, "A damaged pack file: the pack has no title.", ""},
        {"ItemDots.ppf", header + packChunk("ETIT", "Pack") + item("..", "sty"),
         "A damaged pack file: no item of it can be imported (...sty: its entry in the pack file is damaged: its "
         "title \"..\" can name no item).",
         "A damaged pack file: no item of it can be imported (...sty: its entry in the pack file is damaged: its "
         "title \"..\" can name no item)."},
        {"Behind.ppf", header + packChunk("ETIT", "Pack") + good + std::string(4, '\0'),
         "A damaged pack file: it ends in 4 bytes that hold no chunk: a chunk's head takes 8.",
         "A damaged pack file: it ends in 4 bytes that hold no chunk: a chunk's head takes 8."},
        {"Cut.ppf", (header + packChunk("ETIT", "Pack") + good).substr(0, 40), "Truncated pack file.",
         "Truncated pack file."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = writeBytes(QString::fromLatin1(c.name), bytesOf(c.bytes));
        answerFiles({path});
        const QString shown = onlyMessageOf([&] { s.onImportPackTriggered(); });
        EXPECT_TRUE(shown.startsWith("An error occurred and data could not be imported.")) << shown.toStdString();
        EXPECT_TRUE(shown.contains(c.asPack)) << shown.toStdString();
        EXPECT_EQ(tileNames(), QStringList({"Mine"}));

        const QStringList before = contentNames();
        answerFiles({path});
        const auto intoPack = messagesOf([&] { s.onImportContentsTriggered(); });
        if (c.intoPack.isEmpty()) {
            EXPECT_EQ(contentNames().size(), before.size() + 1) << contentNames().join(", ").toStdString();
        } else {
            ASSERT_EQ(intoPack.first.size(), 1u);
            EXPECT_TRUE(intoPack.first.front().startsWith("An error occurred and data could not be imported."));
            EXPECT_TRUE(intoPack.second.contains("[Error]:" + c.intoPack)) << intoPack.second.toStdString();
            EXPECT_EQ(contentNames(), before);
        }
    }
}
