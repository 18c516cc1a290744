// A SoundFont bank whose chunk tree is damaged (a size that cannot be, a
// chunk that claims more bytes than the file or its list holds, a chunk left
// out or put inside the wrong list, an index past its chunk) is refused by
// both import commands with a reason that names the damage: the chunk or the
// list it lies in, never the bare "could not be imported"; and the import
// stores nothing.

#include "ConsoleFixture.h"
#include "application/converter/UVxConverter.h"
#include "application/root/DataModelRoot.h"
#include "application/voice/VoiceKeywords.h"
#include "wave-tools/WaveCodec.h"
#include "support/SineBank.h"

#include <QDirIterator>
#include <QFileInfo>

#include <functional>
#include <string>
#include <vector>

namespace {

using ImportersTest::Bank;
using ImportersTest::offsetOf;
using ImportersTest::patch32;

class DamagedBankReason : public ConsoleTest::Console {
protected:
    DamagedBankReason()
    {
        WaveTools::installWaveCodec();
        Application::VsfFacade::startUp();
        m_program = Application::UVxConverter::setProgram(
            QFileInfo(QStringLiteral(OMBREL_EXECUTABLE)).absoluteDir().filePath(QStringLiteral("Vorcast")));
    }
    ~DamagedBankReason() override { Application::UVxConverter::setProgram(m_program); }

    QString m_program;
};

std::uint32_t le32At(const std::string &bytes, std::size_t at)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | std::uint8_t(bytes[at + i]);
    return v;
}

// The chunk `id` (header and body) moved from where it is to the end of the
// list of form `into`, the sizes of both lists set to what they then hold.
std::string moveInto(std::string bytes, const std::string &id, const std::string &into)
{
    const std::size_t at = offsetOf(bytes, id);
    const std::uint32_t size = le32At(bytes, at + 4);
    const std::size_t whole = 8 + size + (size & 1);
    const std::string chunk = bytes.substr(at, whole);
    // The list that holds it: the last LIST header before it.
    const std::size_t from = bytes.rfind("LIST", at);
    patch32(bytes, from + 4, le32At(bytes, from + 4) - std::uint32_t(whole));
    bytes.erase(at, whole);
    const std::size_t list = offsetOf(bytes, into) - 8;
    const std::uint32_t listSize = le32At(bytes, list + 4);
    bytes.insert(list + 8 + listSize, chunk);
    patch32(bytes, list + 4, listSize + std::uint32_t(whole));
    return bytes;
}

// The size field of chunk `id` (of the list of that form) changed by `by`.
std::function<void(std::string &)> resize(const std::string &id, int by)
{
    return [id, by](std::string &b) {
        const bool list = id == "INFO" || id == "sdta" || id == "pdta";
        const std::size_t at = list ? offsetOf(b, id) - 4 : offsetOf(b, id) + 4;
        patch32(b, at, std::uint32_t(std::int64_t(le32At(b, at)) + by));
    };
}

struct Case {
    const char *name;
    // Damages the writer's bank, or its bytes.
    std::function<void(Bank &)> bank;
    std::function<void(std::string &)> bytes;
    // The reason names one of these chunks or lists, quoted.
    std::vector<std::string> named;
};

TEST_F(DamagedBankReason, EachImportRefusesTheBankNamingTheDamagedChunk)
{
    const auto none = [](Bank &) {};
    const auto same = [](std::string &) {};
    const auto at = [](std::size_t offset, std::uint32_t value) {
        return [offset, value](std::string &b) { patch32(b, offset, value); };
    };
    const Case cases[] = {
        {"riff-size-0", none, at(4, 0), {"RIFF"}},
        {"riff-size-1", none, at(4, 1), {"RIFF"}},
        {"riff-size-3", none, at(4, 3), {"RIFF"}},
        {"first-list-length-0", none, at(16, 0), {"LIST", "INFO"}},
        {"first-list-length-3", none, at(16, 3), {"LIST", "INFO"}},
        {"info-list-one-short", none, resize("INFO", -1), {"INFO", "INAM"}},
        {"smpl-one-long", none, resize("smpl", 1), {"smpl", "sdta"}},
        {"phdr-one-long", none, resize("phdr", 1), {"phdr"}},
        {"pdta-one-long", none, resize("pdta", 1), {"pdta", "LIST", "sfbk", "RIFF"}},
        {"pmod-left-out", [](Bank &b) { b.leaveOut = {"pmod"}; }, same, {"pmod"}},
        {"shdr-left-out", [](Bank &b) { b.leaveOut = {"shdr"}; }, same, {"shdr"}},
        {"smpl-left-out", [](Bank &b) { b.leaveOut = {"smpl"}; }, same, {"smpl"}},
        {"foreign-list", [](Bank &b) { b.foreignList = "ABCD"; }, same, {"ABCD", "LIST"}},
        {"phdr-inside-info", none, [](std::string &b) { b = moveInto(b, "phdr", "INFO"); }, {"phdr"}},
        {"no-preset", [](Bank &b) { b.presets.clear(); }, same, {"phdr"}},
        {"zone-index-past-generators", none,
         [](std::string &b) { patch32(b, offsetOf(b, "pbag") + 8 + 4, 0x00000040); }, {"pbag", "pgen"}},
    };
    ASSERT_EQ(run("root-new-pack Into"), "done:root-new-pack Into\n");
    int number = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Bank bank = ConsoleTest::sineBank("Damaged", 3);
        c.bank(bank);
        std::string bytes = bank.bytes();
        c.bytes(bytes);
        const std::string path = dir.filePath(QStringLiteral("bank%1.sf2").arg(number++)).toStdString();
        ImportersTest::writeBytes(path, bytes);

        const unsigned long packs = facade.data.model.root->size();
        const QStringList before = stored();
        for (const std::string command : {"root-import-pack", "pack-import-item"}) {
            SCOPED_TRACE(command);
            if (command == "pack-import-item") {
                ASSERT_EQ(run("pack-open Into"), "done:pack-open Into\n");
            }
            const std::vector<std::string> printed = lines((command + " " + path).c_str());
            ASSERT_FALSE(printed.empty());
            const std::string prefix = "failed:" + command + " " + path + ": ";
            ASSERT_EQ(printed.back().rfind(prefix, 0), 0u) << printed.back();
            const std::string reason = printed.back().substr(prefix.size());
            EXPECT_NE(reason, "the file could not be imported");
            EXPECT_EQ(reason.rfind("a damaged SoundFont bank: ", 0), 0u) << reason;
            bool names = false;
            for (const std::string &id : c.named)
                names = names || reason.find("\"" + id + "\"") != std::string::npos;
            EXPECT_TRUE(names) << reason;
            EXPECT_EQ(facade.data.model.root->size(), packs);
            EXPECT_EQ(stored(), before);
            if (command == "pack-import-item") {
                EXPECT_EQ(run("pack-size"), "0\n");
            }
        }
        run("pack-close");
    }
}

} // namespace
