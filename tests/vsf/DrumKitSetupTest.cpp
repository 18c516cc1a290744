// The per-key drum setup: its voice-file section read and written back, the
// numbers it accepts and refuses, and its 24 bytes of the element record.

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

#include "vsf/support/RecordingMessenger.h"
#include "vsf/support/TreeHelpers.h"
#include "vsf/voice-derived/drum-kit/vsf_drum_setup.h"

using namespace VSF;
using namespace VsfTest;

namespace {

std::string DrumKitSetupBytes(const UVF_DRUM_SETUP &setup)
{
    UVF_DRUM_SETUP copy = setup;
    DRUM_SETUP_SECTION section(copy);
    std::ostringstream out;
    const unsigned written = section.MakeBin(out, Setting());
    EXPECT_EQ(written, out.str().size());
    return Hex(out.str());
}

}  // namespace

TEST(DrumKitSetup, DefaultBytesAndFixedBytes)
{
    UVF_DRUM_SETUP setup;
    EXPECT_EQ(DrumKitSetupBytes(setup), "40 40 7F 00 40 00 00 7F 01 00 01 40 40 40 40 40 40 40 0C 36 00 40 40 40");

    // Bit 7 goes; the fixed bytes stay whatever the setup holds.
    UVF_DRUM_SETUP high;
    for (std::uint8_t *field : {&high.pitchCoarse, &high.pitchFine, &high.level, &high.alternateGroup, &high.pan,
                                &high.reverbSend, &high.chorusSend, &high.keyAssign, &high.rcvNoteOff, &high.rcvNoteOn,
                                &high.filterCutoffFrequency, &high.filterResonance, &high.egAttack, &high.egDecay1,
                                &high.egDecay2, &high.velocitySensPitch, &high.velocitySensCutoff})
        *field = 200;
    EXPECT_EQ(DrumKitSetupBytes(high), "48 48 48 48 48 48 48 7F 48 48 48 48 48 48 48 48 40 40 0C 36 00 40 48 48");
}

TEST(DrumKitSetup, ReadsNumbersAsTheirLowByte)
{
    struct CASE {
        const char *text;
        std::uint8_t stored;
        const char *written;
    };
    for (const CASE &c : {CASE{"64abc", 64, "64"}, CASE{" 7", 7, "7"}, CASE{"+5", 5, "5"}, CASE{"0x40", 0, "0"},
                          CASE{"300", 44, "44"}, CASE{"200", 200, "200"}, CASE{"-1", 255, "255"}}) {
        SCOPED_TRACE(c.text);
        RecordingMessenger messenger;
        UVF_DRUM_SETUP setup;
        DRUM_SETUP_SECTION section(setup);
        ASSERT_TRUE(ReadNode(section, std::string("<drumSetup><level>") + c.text + "</level></drumSetup>", "drumSetup"));
        EXPECT_EQ(setup.level, c.stored);
        EXPECT_NE(WriteNode(section).find(std::string("<level>") + c.written + "</level>"), std::string::npos);
        EXPECT_TRUE(messenger.messages().empty());
    }
}

TEST(DrumKitSetup, SectionRoundTripAndFailures)
{
    UVF_DRUM_SETUP setup;
    setup.alternateGroup = 3;
    setup.velocitySensCutoff = 90;
    DRUM_SETUP_SECTION section(setup);
    const std::string text = WriteNode(section);

    UVF_DRUM_SETUP read;
    read.pan = 1;  // every key is written, so every value comes back
    DRUM_SETUP_SECTION readSection(read);
    ASSERT_TRUE(ReadNode(readSection, text, "drumSetup"));
    EXPECT_TRUE(read == setup);
    EXPECT_EQ(WriteNode(readSection), text);

    // Any order, the last of a repeated key, unknown and misspelt keys skipped.
    UVF_DRUM_SETUP mixed;
    DRUM_SETUP_SECTION mixedSection(mixed);
    ASSERT_TRUE(ReadNode(mixedSection,
                         "<drumSetup><egDecay2>1</egDecay2><pan>2</pan><pan>3</pan><Pan>9</Pan><x><y>1</y></x>"
                         "</drumSetup>",
                         "drumSetup"));
    EXPECT_EQ(mixed.egDecay2, 1);
    EXPECT_EQ(mixed.pan, 3);
    mixed.egDecay2 = 64;
    mixed.pan = 64;
    EXPECT_TRUE(mixed == UVF_DRUM_SETUP());

    for (const char *empty : {"<drumSetup/>", "<drumSetup>text only</drumSetup>"}) {
        SCOPED_TRACE(empty);
        UVF_DRUM_SETUP untouched;
        DRUM_SETUP_SECTION emptySection(untouched);
        EXPECT_FALSE(ReadNode(emptySection, empty, "drumSetup"));
        EXPECT_TRUE(untouched == UVF_DRUM_SETUP());
    }

    struct BAD {
        const char *text;
        const char *message;
        bool outOfRange;
    };
    for (const BAD &b : {BAD{"abc", "level: Invalid value.", false}, BAD{"", "level: Invalid value.", false},
                         BAD{"99999999999", "level: Out of range.", true}}) {
        SCOPED_TRACE(b.text);
        RecordingMessenger messenger;
        UVF_DRUM_SETUP bad;
        DRUM_SETUP_SECTION badSection(bad);
        const std::string xml = std::string("<drumSetup><pan>5</pan><level>") + b.text + "</level><rcvNoteOn>0</rcvNoteOn></drumSetup>";
        if (b.outOfRange)
            EXPECT_THROW(ReadNode(badSection, xml, "drumSetup"), std::out_of_range);
        else
            EXPECT_THROW(ReadNode(badSection, xml, "drumSetup"), std::invalid_argument);
        EXPECT_TRUE(messenger.has(VMSG::LEVEL_ERROR, 0x10700, b.message));
        EXPECT_EQ(bad.pan, 5);        // read before the failure
        EXPECT_EQ(bad.level, 127);    // the failing field keeps its value
        EXPECT_EQ(bad.rcvNoteOn, 1);  // nothing after it is read
    }
}
