// Name makers: a taken name gets the lowest free serial of its base.
#include "application/namer/Namer.h"

#include "foundation/MessageCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace Application;
using ContentNamer = Namer::Uniq<Instrument::ModelSpec::ContentFileName>;

namespace {

Namer::Uniq<void> packNamer(const std::vector<std::string> &names)
{
    return Namer::Uniq<void>(names.begin(), names.end(), [](const std::string &name) { return name; });
}

} // namespace

TEST(Namer, SerialsAreSplitOnlyFromABlankAndThreeDigits)
{
    const struct {
        const char *name, *base, *serial;
    } cases[] = {
        {"My Pack 001", "My Pack", " 001"}, {"Pack 1234", "Pack 1234", ""}, {"Pack 12", "Pack 12", ""},
        {"Pack  007", "Pack ", " 007"},     {" 123", " 123", ""},           {"123", "123", ""},
        {"", "", ""},
    };
    for (const auto &c : cases) {
        Namer::Detail::Token token;
        token.assign(c.name);
        EXPECT_EQ(token.base, c.base) << c.name;
        EXPECT_EQ(token.serial, c.serial) << c.name;
        EXPECT_EQ(token.toString(), c.name);
    }
}

TEST(Namer, PackNamesTakeTheLowestFreeSerial)
{
    const struct {
        std::vector<std::string> present;
        const char *request, *unique;
        bool exists;
    } cases[] = {
        {{"My Pack", "My Pack 001", "my pack 003"}, "My Pack", "My Pack 002", true},
        {{"My Pack", "My Pack 001", "my pack 003"}, "MY PACK 001", "MY PACK 002", true},
        {{"My Pack", "My Pack 001", "my pack 003"}, "My Pack 005", "My Pack 005", true},
        {{"My Pack", "My Pack 001", "my pack 003"}, "My Pack 003", "My Pack 002", true},
        {{"My Pack", "My Pack 001", "my pack 003"}, "Drums", "Drums", false},
        {{}, "", "", false},
        {{}, "Anything 001", "Anything 001", false},
        {{"My Pack"}, "My Pack 000", "My Pack 001", true},
        {{"My Pack 000"}, "My Pack", "My Pack 001", true},
        {{"Pack 1234"}, "Pack 1234", "Pack 1234 001", true},
        {{"X", "X 001", "X 003"}, "X", "X 002", true},
        // Only ASCII letters fold: "É" and "é" are different bases.
        {{"\xC3\x89t\xC3\xA9"}, "\xC3\xA9T\xC3\xA9", "\xC3\xA9T\xC3\xA9", false},
        {{"\xC3\x89t\xC3\xA9"}, "\xC3\x89T\xC3\xA9", "\xC3\x89T\xC3\xA9 001", true},
    };
    for (const auto &c : cases) {
        const auto namer = packNamer(c.present);
        EXPECT_EQ(namer(c.request), c.unique) << c.request;
        EXPECT_EQ(namer.isExist(c.request), c.exists) << c.request;
    }
}

TEST(Namer, NoNameIsLeftWhenEverySerialIsTaken)
{
    std::vector<std::string> present{"X"};
    char buffer[16];
    for (int i = 1; i <= 999; ++i) {
        std::snprintf(buffer, sizeof buffer, "X %03d", i);
        present.push_back(buffer);
    }
    EXPECT_EQ(packNamer(present)("X"), "");

    ContentNamer content;
    for (const std::string &name : present)
        content.push_back(name + ".S001.vce");
    Database::Tag tag("x", "vce", "", "");
    tag.icon = "S020";
    TestSupport::MessageCapture capture;
    normalizeName(content, &tag);
    EXPECT_TRUE(tag.title.empty());
    EXPECT_FALSE(static_cast<bool>(tag));
    ASSERT_FALSE(capture.messages().empty());
    EXPECT_EQ(capture.messages().front().text, QStringLiteral("no name"));
}

// The worked example: a new voice "piano" among a pack's voices and drums.
TEST(Namer, ContentNamesClashWithinOneExtension)
{
    const std::vector<std::string> keys{"k1", "k2", "k3"};
    const std::vector<std::string> files{"Piano.S001.vce", "Piano 001.S014.vce", "Piano.S001.drm"};
    Application::BasicProgress progress;
    progress.reset(0, 3);
    const ContentNamer namer(keys.begin(), keys.end(),
                             [&](const std::string &key) { return files[static_cast<std::size_t>(key[1] - '1')]; },
                             &progress);
    EXPECT_EQ(progress.numerator(), 3);

    Database::Tag voice("piano", "vce", "", "");
    voice.icon = "S020";
    normalizeName(namer, &voice);
    EXPECT_EQ(voice.title, "piano 002");
    EXPECT_EQ(voice.icon, "S020");
    EXPECT_EQ(voice.type, "vce");

    EXPECT_EQ(namer("Guitar.S001.drm"), "Guitar.S001.drm");
    EXPECT_EQ(namer("Piano.S777.drm"), "Piano 001.S777.drm") << "another icon id still clashes";
    EXPECT_EQ(namer("Piano.S001.VCE"), "Piano.S001.VCE") << "extension groups are case-sensitive";
}

// Every request among names that differ in case, length and serial gets the
// lowest free serial of the names whose base is the same but for the case
// of ASCII letters, as a plain walk over the names finds it.
TEST(Namer, TheCatalogueAgreesWithAWalkOverTheNames)
{
    const std::vector<std::string> bases{"a", "A", "ab", "aB", "Ab c", "AB C", "abc", "b", "", "a_", "A@", "a`",
                                         "[", "{", "\xC3\xA9", "\xC3\x89", "Pad 12"};
    std::vector<std::string> present;
    for (std::size_t i = 0; i < bases.size(); ++i)
        for (const char *serial : {"", " 001", " 002", " 004", " 000"})
            if ((i * 7 + std::strlen(serial)) % 3 != 0)
                present.push_back(bases[i] + serial);
    const auto fold = [](const std::string &text) {
        std::string out = text;
        for (char &c : out)
            if (c >= 'a' && c <= 'z')
                c = char(c - 'a' + 'A');
        return out;
    };
    const auto walk = [&](const std::string &request) {
        Namer::Detail::Token asked;
        asked.assign(request);
        std::vector<bool> taken(1000, false);
        bool same = false;
        for (const std::string &name : present) {
            Namer::Detail::Token token;
            token.assign(name);
            if (fold(token.base) != fold(asked.base))
                continue;
            same = true;
            taken[token.serial.empty() ? 0 : std::stoul(token.serial)] = true;
        }
        if (!same || !taken[asked.serial.empty() ? 0 : std::stoul(asked.serial)])
            return request;
        for (int number = 1; number <= 999; ++number)
            if (!taken[static_cast<std::size_t>(number)]) {
                char serial[8];
                std::snprintf(serial, sizeof serial, " %03d", number);
                return asked.base + serial;
            }
        return std::string();
    };
    const auto namer = packNamer(present);
    ContentNamer content;
    for (const std::string &name : present)
        content.push_back(name + ".S001.vce");
    for (const std::string &base : bases)
        for (const char *serial : {"", " 001", " 003", " 000"})
            for (const std::string &request : {base + serial, fold(base) + serial}) {
                EXPECT_EQ(namer(request), walk(request)) << request;
                EXPECT_EQ(content(request + ".S020.vce"), walk(request) + ".S020.vce") << request;
            }
}

// Taking a name answers what asking for it answers and leaves the
// catalogue as asking and then adding the answer (or, with none left, the
// name) does.
TEST(Namer, TakingANameIsAskingThenAddingIt)
{
    const std::vector<std::string> requests{"Piano.S001.vce", "piano.S020.vce", "Piano 001.S001.vce",
                                            "Piano.vce",      "Piano",          "Piano 003.S001.vce",
                                            "a.b.c.vce",      "a.b.c.vce",      ".vce",
                                            "Piano.S001.VCE", "Kick.APCp",      "Kick.APCp",
                                            "x.S0011.vce",    "x.S0011.vce",    "dots..vce"};
    ContentNamer taking, asking;
    for (const std::string &request : requests) {
        const std::string expected = asking(request);
        asking.push_back(expected.empty() ? request : expected);
        EXPECT_EQ(taking.take(request), expected) << request;
        for (const std::string &probe : requests)
            EXPECT_EQ(taking(probe), asking(probe)) << request << " then " << probe;
    }
}

// A name that reads, where commands name rows, as a row, an LSB or a key is
// never made as it stands: the name makers count it as taken, so it gets
// the serial a taken name gets, in an empty catalogue too; a name that only
// resembles one is free.
TEST(Namer, ANameThatReadsAsARowAnLsbOrAKeyIsTaken)
{
    const std::string guid = "{0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9}";
    const std::string digest = "439cd8fcc2750e2de29ed5e06dfd98639654f26d";
    for (const std::string &reserved :
         {std::string("#0"), std::string("#12"), std::string("@1"), std::string("@007"), guid,
          std::string("0a1b2c3d4e5f60718293a4b5c6d7e8f9"), std::string("{0A1B2C3D_4E5F6071 8293A4B5C6D7E8F9}"), digest,
          guid + "/" + digest}) {
        SCOPED_TRACE(reserved);
        EXPECT_TRUE(Application::Namer::isReservedForm(reserved));
        const Application::Namer::Uniq<void> packs;
        EXPECT_TRUE(packs.isExist(reserved));
        EXPECT_EQ(packs(reserved), reserved + " 001");
        EXPECT_EQ(packs(reserved + " 000"), reserved + " 001");
        // A serial asked for is free.
        EXPECT_EQ(packs(reserved + " 004"), reserved + " 004");
        ContentNamer content;
        content.push_back(reserved + " 001.S001.vce");
        EXPECT_EQ(content(reserved + ".S001.vce"), reserved + " 002.S001.vce");
    }
    for (const std::string &free :
         {std::string("#"), std::string("#x"), std::string("@"), std::string("@1x"), std::string("#0 001"),
          std::string("@Work"), std::string("#-1"), guid.substr(1, 30), digest + "0", guid + " 001", std::string("#0/1")}) {
        SCOPED_TRACE(free);
        EXPECT_FALSE(Application::Namer::isReservedForm(free));
        EXPECT_EQ(Application::Namer::Uniq<void>()(free), free);
    }
}
