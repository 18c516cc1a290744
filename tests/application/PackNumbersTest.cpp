// Reading and setting the voice numbers of one item, and imports that give a
// voice the pack's bank: through the external converter (a fake program of
// the test's own) or by the rule pasted voices follow.

#include "application/support/PackTestSupport.h"

#include "application/pack/PackItems.h"
#include "database/Unofficial.h"

namespace {

using namespace PackTest;
namespace ContentId = Application::ContentId;
using Command = DataModelPack::Command;
using Application::VsfFacade::VoiceNumber;

// Rewrites the program number or writes a copy with another LSB, as the
// converter does, and prints its result last.
const char *const kConverter = R"(
case "$1" in
/modify-pc)
  sed -i "s|<voicePcNum>[0-9]*</voicePcNum>|<voicePcNum>$(expr "$2" + 0)</voicePcNum>|" "$3"
  echo result=0 ;;
/modify)
  sed "s|<voiceLsb>[0-9]*</voiceLsb>|<voiceLsb>$(expr "$3" + 0)</voiceLsb>|" "$4" > "$5"
  echo result=0 ;;
*)
  echo result=-1 ;;
esac
)";

class PackNumbers : public PackFixture {
protected:
    QString writeFile(const QString &name, const std::string &bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        return path;
    }

    VoiceKindAs voices{VSF::VOICE_TYPE_UNIVERSAL, ContentId::VOICE};
};

TEST_F(PackNumbers, GetItemPcnReadsVoicesOnly)
{
    const std::string pack = newPack("Mine", 2);
    putVoice(pack, "Voice", 63, 2, 17);
    put(pack, "Style", "s", "sty");
    put(pack, "Broken", "<uvf:voiceData", "uvf.universal.n.user");
    open(pack);
    struct Case {
        std::uint64_t row;
        bool found;
        int msb, lsb, pcn;
    };
    auto &get = model->command<Command::GetItemPCN>();
    for (const Case &c : {Case{0, true, 63, 2, 17}, Case{1, false, 0, 0, 0}, Case{2, false, 0, 0, 0},
                          Case{3, false, 0, 0, 0}}) {
        get(c.row);
        const auto &result = get.result();
        EXPECT_EQ(result.found, c.found) << c.row;
        EXPECT_EQ(result.msb, c.msb) << c.row;
        EXPECT_EQ(result.lsb, c.lsb) << c.row;
        EXPECT_EQ(result.pcn, c.pcn) << c.row;
    }
    EXPECT_FALSE(model->referPCN(std::string()).found);
}

TEST_F(PackNumbers, SetItemPcnRewritesTheStoredFileThroughTheConverter)
{
    const std::string pack = newPack("Mine", 2);
    const std::string voice = putVoice(pack, "Voice", 63, 2, 3);
    open(pack);
    auto &set = model->command<Command::SetItemPCN>();

    // No converter: nothing changes.
    set({0, 9});
    EXPECT_FALSE(set.result());

    installConverter(kConverter);
    struct Case {
        std::size_t row;
        std::int8_t pcn;
        bool ok;
        int stored;
    };
    for (const Case &c : {Case{0, -1, false, 3}, Case{0, 127, true, 127}, Case{0, 0, true, 0}, Case{5, 4, false, 0}}) {
        set({c.row, c.pcn});
        EXPECT_EQ(set.result(), c.ok) << int(c.pcn);
        EXPECT_EQ(numbersOf(voice).program, c.stored) << int(c.pcn);
    }
    const std::vector<std::string> runs = converterRuns();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].substr(0, 14), "/modify-pc 127");
    EXPECT_EQ(runs[1].substr(0, 14), "/modify-pc 000");
    EXPECT_EQ(titles(), (std::vector<std::string>{"Voice"}));
}

TEST_F(PackNumbers, AConverterThatChangesNothingIsNoSuccess)
{
    const std::string pack = newPack("Mine", 2);
    const std::string voice = putVoice(pack, "Voice", 63, 2, 3);
    open(pack);
    installConverter("echo result=0");
    auto &set = model->command<Command::SetItemPCN>();
    set({0, 9});
    EXPECT_FALSE(set.result());
    EXPECT_EQ(numbersOf(voice).program, 3);
}

TEST_F(PackNumbers, ImportWithTheLsbConversionReadsTheConvertedCopy)
{
    installConverter(kConverter);
    const std::string pack = newPack("Mine", 2);
    putVoice(pack, "Other", 63, 2, 0);
    open(pack);
    const QString path = writeFile("Lead.uvf", voiceFile(63, 9, 0));
    auto &import = model->command<Command::ImportItem>();
    import({0, path, true});
    EXPECT_EQ(import.result().result, 0);
    const std::string key = keyOfTitle(pack, "Lead");
    ASSERT_FALSE(key.empty());
    // The copy carries the pack's LSB, and so its taken slot moves it on.
    EXPECT_EQ(numbersOf(key), (VoiceNumber{63, 2, 1}));
    // The file itself is left as it was.
    QFile original(path);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_TRUE(original.readAll().contains("<voiceLsb>9</voiceLsb>"));
    EXPECT_EQ(converterRuns().size(), 1u);
}

TEST_F(PackNumbers, ImportIntoAPackWithoutLsbRefusesTheConversion)
{
    installConverter(kConverter);
    const std::string pack = newPack("Mine");
    open(pack);
    const QString path = writeFile("Lead.uvf", voiceFile(63, 9, 0));
    auto &import = model->command<Command::ImportItem>();
    import({0, path, true});
    EXPECT_EQ(import.result().result, 10);
    EXPECT_EQ(import.result().errors, QStringList{"Lead.uvf"});
    EXPECT_EQ(model->size(), 0u);
    EXPECT_TRUE(converterRuns().empty());
}

TEST_F(PackNumbers, ImportWithoutConversionReadsTheFileAsItIs)
{
    installConverter(kConverter);
    const std::string pack = newPack("Mine", 2);
    putVoice(pack, "Taken", 63, 2, 4);
    open(pack);
    struct Case {
        const char *file;
        int lsb, pcn;
        VoiceNumber stored;
    };
    // A voice of the pack's bank whose slot is taken moves to the lowest
    // free one; a voice of another bank keeps its numbers.
    for (const Case &c : {Case{"Same.uvf", 2, 4, {63, 2, 0}}, Case{"Foreign.uvf", 7, 4, {63, 7, 4}}}) {
        auto &import = model->command<Command::ImportItem>();
        import({0, writeFile(c.file, voiceFile(63, c.lsb, c.pcn)), false});
        EXPECT_EQ(import.result().result, 0) << c.file;
        const std::string key = model->query(model->size() - 1).key;
        EXPECT_EQ(numbersOf(key), c.stored) << c.file;
    }
    EXPECT_TRUE(converterRuns().empty());
}

TEST_F(PackNumbers, TheFileOfAnItemLiesBelowThePacksFolder)
{
    const std::string pack = newPack("Mine");
    const std::string key = put(pack, "Style", "s");
    struct Case {
        QString folder;
        std::string path;
    };
    for (const Case &c : {Case{"/lib/Packs", "/lib/Packs/" + key}, Case{"/lib/Packs/", "/lib/Packs/" + key}}) {
        Database::Unofficial::setBaseDirectory(c.folder);
        EXPECT_EQ(Database::Unofficial::toPasu<Application::IO::FileSystem>(*source->query(key)), c.path);
    }
    Database::Unofficial::setBaseDirectory(QString());
}

} // namespace
