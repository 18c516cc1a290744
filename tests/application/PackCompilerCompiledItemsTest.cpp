// Items compiled by an open install target's compiler, as the installation
// file takes them.
#include "TargetFixture.h"
#include "application/support/ChunkBytes.h"

#include "foundation/io/ChunkWriter.h"
#include "application/pack-file/ItemChunk.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using namespace Application;

namespace {

using ApplicationTest::bytesOf;

std::string packCompilerCompiledItemsChunk(const std::string &identifier, const std::string &body)
{
    const auto n = static_cast<std::uint32_t>(body.size());
    std::string out = identifier;
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((n >> shift) & 0xFF));
    return out + body;
}

class PackCompilerCompiledItemsTest : public ApplicationTest::TargetFixture {
};

} // namespace

TEST_F(PackCompilerCompiledItemsTest, ItemsOfAPackAreWrittenAsStoredAndSasStylesAsAus)
{
    arvena(QStringLiteral("AR-1"));
    start();
    const std::string packKey = pack("Pack");
    const std::string style = packCompilerCompiledItemsChunk("MThd", "abcdef") + packCompilerCompiledItemsChunk("AASM", std::string(64, 'w'));
    const std::string song = item(packKey, "Song", "mid", "MThd-song-bytes");
    const std::string aus = item(packKey, "Style", "aus", style);
    const std::string sas = item(packKey, "Old", "sas", style);
    const std::string unselected = item(packKey, "Other", "mid", "other");
    ASSERT_TRUE(open("AR-1"));
    for (const auto &key : {song, aus, sas})
        target().select(key);
    settle();

    const PackCompiler &compiler = *target().compiler();
    const Target::Proxy &proxy = *target().proxy();
    DataSource &packs = *facade->data.source.pack;
    for (const auto &key : {song, aus}) {
        IO::ChunkContainer items;
        ASSERT_TRUE(compiler.toChunk(packs.query(key), &items)) << key;
        ASSERT_EQ(items.size(), 1u) << key;
        IO::Chunk stored;
        EXPECT_EQ(bytesOf(items.front()), bytesOf(PackFile::toBlob(proxy, packs.query(key), stored)))
            << key << ": an item of an ordinary pack keeps its own bytes";
    }

    // A "sas" style goes to the instrument as an audio style: the stored
    // bytes with the type "aus".
    IO::ChunkContainer items;
    ASSERT_TRUE(compiler.toChunk(packs.query(sas), &items));
    const std::string written = bytesOf(items.front());
    IO::ChunkContainer entries;
    PackFile::toEntry(proxy, "Old", std::string(), "aus", entries);
    IO::Chunk expected;
    IO::toBlob(entries, IO::Chunk::make(IO::Chunk::id("FBIN"), std::vector<char>(style.begin(), style.end())),
               expected);
    EXPECT_EQ(written, bytesOf(expected));

    EXPECT_FALSE(compiler.toChunk(packs.query(unselected), &items)) << "never selected, never compiled";
    EXPECT_FALSE(compiler.toChunk(std::shared_ptr<Database::IBlob>(), &items));
    EXPECT_EQ(items.size(), 1u) << "a refused item appends nothing";
}

namespace {

struct PackCompilerCompiledItemsRecorder : IProgressSender {
    IProgressSender &reset(int, int denominator) override
    {
        resets.push_back(denominator);
        return *this;
    }
    IProgressSender &advance(int steps) override
    {
        advanced += steps;
        return *this;
    }
    IProgressSender &setMessage(const QString &message) override
    {
        messages << message;
        return *this;
    }
    IProgressSender &finish() override
    {
        ++finished;
        return *this;
    }
    bool isCancel() const override { return false; }

    std::vector<int> resets;
    int advanced = 0;
    QStringList messages;
    int finished = 0;
};

} // namespace

TEST_F(PackCompilerCompiledItemsTest, AWaitWithProgressShowsEachJobItSeesAndAlwaysFinishes)
{
    arvena(QStringLiteral("AR-1"));
    start();
    const std::string packKey = pack("Pack");
    ASSERT_TRUE(open("AR-1"));
    settle();

    PackCompilerCompiledItemsRecorder idle;
    target().compiler()->sync(idle);
    EXPECT_TRUE(idle.resets.empty()) << "nothing ran: no range";
    EXPECT_EQ(idle.advanced, 0);
    EXPECT_EQ(idle.finished, 1);

    const QStringList titles = {QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")};
    for (const QString &title : titles)
        target().select(item(packKey, title.toStdString(), "mid"));
    PackCompilerCompiledItemsRecorder busy;
    target().compiler()->sync(busy);
    EXPECT_EQ(busy.finished, 1);
    EXPECT_EQ(busy.advanced, busy.messages.size()) << "every job shown ends";
    for (const QString &message : busy.messages)
        EXPECT_TRUE(titles.contains(message)) << message.toStdString();
}
