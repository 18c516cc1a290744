// The program numbers of several voices of the open pack changed as one
// change (the pack model's ChangePCN): every voice takes its number, or none
// does, whichever voice's rewrite fails.

#include "application/support/PackTestSupport.h"

namespace {

using namespace PackTest;
using Command = DataModelPack::Command;

// Rewrites the program number in place, as the converter does, but fails
// (after writing nothing) for the number `failing`.
std::string converterFailingAt(int failing)
{
    return "n=$(expr \"$2\" + 0)\n"
           "if [ \"$1\" = /modify-pc ] && [ \"$n\" != " +
           std::to_string(failing) +
           " ]; then\n"
           "  sed -i \"s|<voicePcNum>[0-9]*</voicePcNum>|<voicePcNum>$n</voicePcNum>|\" \"$3\"\n"
           "  echo result=0\n"
           "else\n"
           "  echo result=-1\n"
           "fi";
}

class ChangePcn : public PackFixture {
protected:
    VoiceKindAs voices{VSF::VOICE_TYPE_UNIVERSAL, Application::ContentId::VOICE};
};

TEST_F(ChangePcn, EveryVoiceTakesItsNumberOrNoneWhicheverRewriteFails)
{
    struct Case {
        const char *what;
        int failing; // the program number whose rewrite fails; -1: none
    };
    for (const Case &c : {Case{"the first voice", 10}, Case{"a middle voice", 11}, Case{"the last voice", 12},
                          Case{"no voice", -1}}) {
        SCOPED_TRACE(c.what);
        const std::string pack = newPack(std::string("Pack ") + c.what, 2);
        const std::vector<std::string> keys = {putVoice(pack, "A", 63, 2, 0), putVoice(pack, "B", 63, 2, 1),
                                                 putVoice(pack, "C", 63, 2, 2)};
        open(pack);
        std::vector<std::string> bytes;
        for (const char *title : {"A", "B", "C"})
            bytes.push_back(contentOfTitle(pack, title));
        installConverter(converterFailingAt(c.failing));
        Command::ChangePCN::ArgumentType numbers;
        for (int n = 0; n < 3; ++n)
            numbers.emplace_back(model->query(model->toIndex(keys[static_cast<std::size_t>(n)])),
                                 static_cast<std::uint8_t>(10 + n));
        auto &change = model->command<Command::ChangePCN>();
        change(numbers);
        EXPECT_EQ(change.result(), c.failing < 0);
        EXPECT_EQ(static_cast<bool>(change), c.failing < 0);
        const char *titles[] = {"A", "B", "C"};
        for (int n = 0; n < 3; ++n) {
            EXPECT_EQ(numbersOf(keys[static_cast<std::size_t>(n)]).program, c.failing < 0 ? 10 + n : n)
                << titles[n];
            if (c.failing >= 0) {
                EXPECT_EQ(contentOfTitle(pack, titles[n]), bytes[static_cast<std::size_t>(n)]) << titles[n];
            }
        }
        EXPECT_EQ(model->size(), 3u) << "the rows show the pack's voices";
    }
}

TEST_F(ChangePcn, AnItemNotAmongTheRowsOrANumberPast127IsRefusedBeforeAnythingIsWritten)
{
    const std::string pack = newPack("Mine", 2);
    const std::string other = newPack("Other", 3);
    const std::string voice = putVoice(pack, "A", 63, 2, 0);
    const std::string stranger = putVoice(other, "Z", 63, 3, 0);
    open(pack);
    installConverter(converterFailingAt(-1));
    DataModelPack::Item elsewhere = model->query(0);
    elsewhere.key = stranger;
    const std::vector<Command::ChangePCN::ArgumentType> refused = {
        {{model->query(0), 5}, {elsewhere, 6}},
        {{model->query(0), 128}},
    };
    auto &change = model->command<Command::ChangePCN>();
    for (const auto &numbers : refused) {
        change(numbers);
        EXPECT_FALSE(change.result());
    }
    EXPECT_TRUE(converterRuns().empty());
    EXPECT_EQ(numbersOf(voice).program, 0);
    EXPECT_EQ(numbersOf(stranger).program, 0);
}

} // namespace
