// User waves on a temporary profile: a stereo 44.1 kHz WAVE file made here
// becomes one user wave with two VSF keys, listed on its install target and
// opened per channel; references resolve by key, title or alias.
#include "LibraryFixture.h"
#include "WavTestCodec.h"

#include "application/pack-keys/BlobMatcher.h"
#include "application/waves/DataModelWave.h"
#include "application/waves/WavesStreamFactory.h"
#include "foundation/MessageCapture.h"

#include <QFile>

#include <atomic>
#include <thread>
#include <QSignalSpy>

using namespace Application;
using ApplicationTest::LibraryFixture;

namespace {

class UserWaves : public ApplicationTest::LibraryFixture {
protected:
    UserWaves() : model(*waves, *targets, target)
    {
        targets->insert("", Database::Tag("Arvena", "", "", ""));
        targets->commit();
    }

    QString writeFile(const char *name, const std::string &bytes) const
    {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        return path;
    }

    bool importWave(const QString &path)
    {
        auto &command = model.command<DataModelWave::Command::ImportWave>();
        command(path);
        return command.result();
    }

    static std::string readAll(std::istream *in)
    {
        return in ? std::string(std::istreambuf_iterator<char>(*in), std::istreambuf_iterator<char>()) : "<none>";
    }

    ApplicationTest::WavTestCodec codec;
    DataModelWave model;
};

bool logged(const TestSupport::MessageCapture &capture, const QString &text)
{
    for (const auto &m : capture.messages())
        if (m.text.contains(text))
            return true;
    return false;
}

} // namespace

TEST_F(UserWaves, AStereoFileBecomesOneWaveWithTwoChannels)
{
    const QString stereo = writeFile("Kick.wav", ApplicationTest::makeWav(2, 44100, 16, 1000));
    EXPECT_FALSE(importWave(stereo)) << "no target is open";
    EXPECT_EQ(waves->query(""), nullptr) << "nothing stored: not even the wave pack";

    model.command<DataModelWave::Command::Open>()(QStringLiteral("Arvena"));
    EXPECT_EQ(model.target(), QStringLiteral("Arvena"));
    EXPECT_TRUE(importWave(stereo));
    ASSERT_EQ(model.size(), 1u);
    const DataModelWave::Item &row = model.query(0);
    EXPECT_EQ(row.name, QStringLiteral("Kick"));
    EXPECT_EQ(row.channel(), 2);
    EXPECT_EQ(row.rate(), 44100u);
    EXPECT_EQ(row.length(), 1000u);
    EXPECT_EQ(row.byte(), 1000u * 2u * 2u);
    EXPECT_FALSE(row.isInstalled());

    Database::Tag tag;
    waves->query(row.key)->tag(&tag);
    EXPECT_EQ(tag.type, "s");
    std::vector<std::string> vsfKeys;
    Waves::DataSource::toVsfKey(*waves->query(row.key), vsfKeys);
    EXPECT_EQ(vsfKeys, (std::vector<std::string>{row.key + "/0", row.key + "/1"}));
    std::vector<std::string> children;
    waves->query("")->ownership().childs(&children);
    EXPECT_EQ(children, std::vector<std::string>{row.key});

    // Only 44.1 kHz files (or files in the ready form) are taken.
    EXPECT_FALSE(importWave(writeFile("Fast.wav", ApplicationTest::makeWav(1, 48000, 16, 10))));
    EXPECT_FALSE(importWave(writeFile("Wide.wav", ApplicationTest::makeWav(3, 44100, 16, 10))));
    EXPECT_EQ(model.size(), 1u);
}

TEST_F(UserWaves, EachChannelOpensAsAMonoWave)
{
    model.command<DataModelWave::Command::Open>()(QStringLiteral("Arvena"));
    ASSERT_TRUE(importWave(writeFile("Kick.wav", ApplicationTest::makeWav(2, 44100, 16, 64))));
    ASSERT_TRUE(importWave(writeFile("Snare.wav", ApplicationTest::makeWav(1, 44100, 24, 32))));
    const std::string kick = model.query(0).key;
    const std::string snare = model.query(1).key;

    Waves::StreamFactory factory(*waves);
    struct Case {
        std::string name;
        std::string content;
    };
    const Case cases[] = {
        {kick + "/0", ApplicationTest::WavTestCodec::ktwv(1, 64)},
        {kick + "/1", ApplicationTest::WavTestCodec::ktwv(2, 64)},
        {snare + "/0", ApplicationTest::WavTestCodec::ktwv(1, 32)},
        {"Kick", ApplicationTest::WavTestCodec::ktwv(1, 64)},   // a title names channel 0
        {"Kick/1", ApplicationTest::WavTestCodec::ktwv(2, 64)}, // and keeps the channel it asks for
    };
    for (const Case &c : cases) {
        VSF::IStream *stream = factory.CreateIStream(c.name);
        ASSERT_NE(stream, nullptr) << c.name;
        EXPECT_EQ(readAll(stream), c.content) << c.name;
        EXPECT_TRUE(factory.destroyIf(stream));
    }

    TestSupport::MessageCapture capture;
    EXPECT_EQ(factory.CreateIStream("Unknown"), nullptr);
    EXPECT_TRUE(capture.messages().empty());
    EXPECT_EQ(factory.CreateIStream(snare + "/1"), nullptr);
    EXPECT_TRUE(logged(capture, QStringLiteral("no channel")));
    EXPECT_TRUE(logged(capture, QStringLiteral("no streaming")));

    std::istringstream foreign("x");
    EXPECT_FALSE(factory.destroyIf(&foreign));
}

TEST_F(UserWaves, RemovingTakesWavesOffTheTargetOnly)
{
    model.command<DataModelWave::Command::Open>()(QStringLiteral("Arvena"));
    ASSERT_TRUE(importWave(writeFile("A.wav", ApplicationTest::makeWav(1, 44100, 16, 8))));
    ASSERT_TRUE(importWave(writeFile("B.wav", ApplicationTest::makeWav(1, 44100, 16, 9))));
    const std::string a = model.query(0).key;

    QSignalSpy changed(&model, &DataModelWave::itemChanged);
    model.command<DataModelWave::Command::RenameWave>()(DataModelWave::Command::RenameWave::ArgumentType{1, QString()});
    EXPECT_EQ(changed.count(), 0);
    model.command<DataModelWave::Command::RenameWave>()(
        DataModelWave::Command::RenameWave::ArgumentType{1, QStringLiteral("Bass")});
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(model.query(1).name, QStringLiteral("Bass"));
    // A name that can name no file is refused and changes nothing.
    auto &rename = model.command<DataModelWave::Command::RenameWave>();
    rename(DataModelWave::Command::RenameWave::ArgumentType{1, QStringLiteral("..")});
    EXPECT_FALSE(rename.result());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(model.query(1).name, QStringLiteral("Bass"));

    Selection<DataModelWave> selection;
    selection.model = &model;
    selection.rows = {0, 7};
    model.command<DataModelWave::Command::RemoveWave>()(selection);
    ASSERT_EQ(model.size(), 1u);
    EXPECT_EQ(model.query(0).name, QStringLiteral("Bass"));
    EXPECT_NE(waves->query(a), nullptr) << "the wave stays in the store";

    model.command<DataModelWave::Command::Close>()();
    EXPECT_TRUE(model.target().isEmpty());
    EXPECT_EQ(model.size(), 1u);
    model.command<DataModelWave::Command::ReOpen>()();
    EXPECT_EQ(model.size(), 0u);
    const DataModelWave::Item &past = model.query(5);
    EXPECT_TRUE(past.key.empty());
    EXPECT_TRUE(past.isSelected());
    EXPECT_EQ(past.byte(), 0u);
}

TEST(WaveItem, BytesCountWholeBytesPerSample)
{
    const struct {
        std::uint32_t frames;
        std::uint16_t channels, bits;
        std::uint64_t bytes;
    } cases[] = {{100, 2, 16, 400}, {100, 1, 24, 300}, {10, 2, 12, 40}, {3, 1, 8, 3}};
    for (const auto &c : cases) {
        Waves::DataSource::Summary summary;
        summary.frames = c.frames;
        summary.channels = c.channels;
        summary.resolution = c.bits;
        summary.rate = 44100;
        EXPECT_EQ(DataModelWave::Item("k", Database::Tag("t", "s", "", ""), summary, false).byte(), c.bytes);
    }
}

TEST(WaveKeys, VsfKeysSplitAtTheLastSlash)
{
    const struct {
        const char *text, *key;
        std::uint16_t channel;
    } cases[] = {{"w", "w", 0}, {"w/1", "w", 1}, {"a/b/2", "a/b", 2}, {"w/x", "w", 0}, {"w/", "w", 0}};
    for (const auto &c : cases) {
        const auto split = Waves::DataSource::fromVsfKey(c.text);
        EXPECT_EQ(split.first, c.key) << c.text;
        EXPECT_EQ(split.second, c.channel) << c.text;
    }
    EXPECT_EQ(PackFile::PacksKey("P").toPrivate("c"), "P/c");
    EXPECT_EQ(PackFile::PacksKey("P/").toPrivate("c"), "P/c");
    EXPECT_EQ(PackFile::PacksKey::toPublic("P/c"), "c");
    EXPECT_EQ(PackFile::PacksKey::toPublic("c"), "c");
}

TEST_F(LibraryFixture, PackMatcherFindsByKeyTitleFileNameAndAlias)
{
    const std::string pack = packs->insert("", Database::Tag("P", "", "", ""))->key();
    auto add = [&](const char *title) {
        std::istringstream bytes("x");
        return Database::Manipulator::import(*packs, bytes, Database::Tag(title, "sty", "", ""), pack);
    };
    const auto first = add("Groove");
    const auto second = add("Groove");
    const auto other = add("Ballad");
    PackFile::BlobMatcher<PackFile::PacksKey> matcher(PackFile::PacksKey(pack), *packs, packs->query(pack));
    const std::string secondPublic = PackFile::PacksKey::toPublic(second->key());
    EXPECT_EQ(matcher.find(PackFile::PacksKey::toPublic(first->key())), PackFile::PacksKey::toPublic(first->key()));
    EXPECT_EQ(matcher.find("Groove"), secondPublic) << "the later of equal titles wins";
    EXPECT_EQ(matcher.find("Ballad.sty"), PackFile::PacksKey::toPublic(other->key()));
    EXPECT_EQ(matcher.find("Missing"), "");
    matcher.push_back(*other, "old-key");
    matcher.push_back(*other, "");
    EXPECT_EQ(matcher.find("old-key"), PackFile::PacksKey::toPublic(other->key()));

    PackFile::BlobMatcher<PackFile::PacksKey> empty(PackFile::PacksKey(pack), *packs, nullptr);
    EXPECT_EQ(empty.find("Groove"), "");
}

// The pack compiler's worker reads wave keys and summaries while the GUI
// thread stores new waves: every read sees a whole wave.
TEST_F(UserWaves, ReadersOnAnotherThreadSeeWholeWaves)
{
    model.command<DataModelWave::Command::Open>()(QStringLiteral("Arvena"));
    ASSERT_TRUE(importWave(writeFile("First.wav", ApplicationTest::makeWav(2, 44100, 16, 5))));
    const std::string first = model.query(0).key;
    std::atomic<bool> done{false};
    std::atomic<int> bad{0};
    std::thread worker([&] {
        while (!done) {
            std::vector<std::string> keys;
            if (const auto blob = waves->query(first))
                Waves::DataSource::toVsfKey(*blob, keys);
            if (keys.size() != 2)
                ++bad;
            std::vector<std::string> children;
            if (const auto pack = waves->query(""))
                pack->ownership().childs(&children);
            for (const std::string &key : children)
                if (!waves->query(key))
                    ++bad;
        }
    });
    for (std::uint32_t frames = 6; frames < 26; ++frames) {
        const std::string bytes = ApplicationTest::makeWav(1, 44100, 16, frames);
        std::istringstream in(bytes);
        EXPECT_NE(Database::Manipulator::import(*waves, in, Database::Tag("W", "s", "", ""), ""), nullptr);
        waves->commit();
    }
    done = true;
    worker.join();
    EXPECT_EQ(bad.load(), 0);
}
