// Bank selects and program changes inside Standard MIDI Files.

#include "vorcast/MidiFile.h"
#include "vorcast/MidiBytes.h"

#include <gtest/gtest.h>

using namespace VorcastTest;
using Vorcast::MidiFile::Outcome;

namespace {

const char *name(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Changed:
        return "Changed";
    case Outcome::Unchanged:
        return "Unchanged";
    case Outcome::NotMidi:
        return "NotMidi";
    case Outcome::Damaged:
        return "Damaged";
    }
    return "?";
}

struct Case {
    const char *what;
    std::vector<QByteArray> tracks;  // events, each led by its delta time
    std::vector<QByteArray> expected;
};

} // namespace

TEST(MidiFile, UserBankLsbIsSetWhereTheChannelSelectsAUserBank)
{
    const Case cases[] = {
        {"user bank 63",
         {bytes({0, 0xB0, 0x00, 63, 0, 0xB0, 0x20, 2, 0, 0xC0, 5})},
         {bytes({0, 0xB0, 0x00, 63, 0, 0xB0, 0x20, 9, 0, 0xC0, 5})}},
        {"user bank 62 on channel 16, long delta",
         {bytes({0x81, 0x80, 0x00, 0xBF, 0x00, 62, 0, 0xBF, 0x20, 0})},
         {bytes({0x81, 0x80, 0x00, 0xBF, 0x00, 62, 0, 0xBF, 0x20, 9})}},
        {"running status",
         {bytes({0, 0xB0, 0x00, 63, 0, 0x20, 4})},
         {bytes({0, 0xB0, 0x00, 63, 0, 0x20, 9})}},
        {"across system exclusive and meta events",
         {bytes({0, 0xB0, 0x00, 63, 0, 0xF0, 3, 0x43, 0x20, 0xF7, 0, 0xFF, 0x03, 2, 0xB0, 0x20, 0, 0xB0, 0x20, 1})},
         {bytes({0, 0xB0, 0x00, 63, 0, 0xF0, 3, 0x43, 0x20, 0xF7, 0, 0xFF, 0x03, 2, 0xB0, 0x20, 0, 0xB0, 0x20, 9})}},
        {"every LSB while the MSB holds, none after a preset MSB",
         {bytes({0, 0xB0, 0, 63, 0, 0xB0, 0x20, 1, 0, 0xB0, 0x20, 2, 0, 0xB0, 0, 0, 0, 0xB0, 0x20, 3})},
         {bytes({0, 0xB0, 0, 63, 0, 0xB0, 0x20, 9, 0, 0xB0, 0x20, 9, 0, 0xB0, 0, 0, 0, 0xB0, 0x20, 3})}},
        {"an LSB before its MSB keeps its value", {bytes({0, 0xB0, 0x20, 2, 0, 0xB0, 0x00, 63})}, {}},
        {"a preset bank keeps its LSB", {bytes({0, 0xB0, 0x00, 0, 0, 0xB0, 0x20, 2})}, {}},
        {"channels are apart", {bytes({0, 0xB1, 0x00, 63, 0, 0xB0, 0x20, 2})}, {}},
        {"tracks are apart", {bytes({0, 0xB0, 0x00, 63}), bytes({0, 0xB0, 0x20, 2})}, {}},
        {"already the LSB", {bytes({0, 0xB0, 0x00, 63, 0, 0xB0, 0x20, 9})}, {}},
    };
    for (const Case &c : cases) {
        QByteArray file = midiFile(c.tracks, chunk("CASM", bytes({0xB0, 0x00, 63, 0xB0, 0x20, 2})));
        const QByteArray before = file;
        const Outcome outcome = Vorcast::MidiFile::setUserBankLsb(file, 9);
        if (c.expected.empty()) {
            EXPECT_STREQ(name(outcome), "Unchanged") << c.what;
            EXPECT_EQ(file, before) << c.what;
        } else {
            EXPECT_STREQ(name(outcome), "Changed") << c.what;
            EXPECT_EQ(file, midiFile(c.expected, chunk("CASM", bytes({0xB0, 0x00, 63, 0xB0, 0x20, 2})))) << c.what;
        }
    }
}

TEST(MidiFile, ProgramChangesFollowTheMovesOfTheirBank)
{
    using Vorcast::MidiFile::Move;
    const std::vector<Move> moves = {{{63, 16}, {63, 17}}, {{63, 17}, {63, 18}}, {{62, 1}, {62, 2}}};
    const Case cases[] = {
        {"moved, each by its first move only",
         {bytes({0, 0xB0, 0, 63, 0, 0xB0, 0x20, 5, 0, 0xC0, 16, 0, 0xC0, 17})},
         {bytes({0, 0xB0, 0, 63, 0, 0xB0, 0x20, 5, 0, 0xC0, 17, 0, 0xC0, 18})}},
        {"running status",
         {bytes({0, 0xB2, 0, 62, 0, 0x20, 5, 0, 0xC2, 1, 0, 1})},
         {bytes({0, 0xB2, 0, 62, 0, 0x20, 5, 0, 0xC2, 2, 0, 2})}},
        {"another LSB", {bytes({0, 0xB0, 0, 63, 0, 0xB0, 0x20, 6, 0, 0xC0, 16})}, {}},
        {"no LSB selected", {bytes({0, 0xB0, 0, 63, 0, 0xC0, 16})}, {}},
        {"another MSB", {bytes({0, 0xB0, 0, 62, 0, 0xB0, 0x20, 5, 0, 0xC0, 16})}, {}},
        {"a program without a move", {bytes({0, 0xB0, 0, 63, 0, 0xB0, 0x20, 5, 0, 0xC0, 20})}, {}},
    };
    for (const Case &c : cases) {
        QByteArray file = midiFile(c.tracks);
        const QByteArray before = file;
        const Outcome outcome = Vorcast::MidiFile::moveProgramChanges(file, 5, moves);
        if (c.expected.empty()) {
            EXPECT_STREQ(name(outcome), "Unchanged") << c.what;
            EXPECT_EQ(file, before) << c.what;
        } else {
            EXPECT_STREQ(name(outcome), "Changed") << c.what;
            EXPECT_EQ(file, midiFile(c.expected)) << c.what;
        }
    }
}

TEST(MidiFile, DamagedOrForeignFilesAreLeftAsTheyAre)
{
    const QByteArray good = bytes({0, 0xB0, 0, 63, 0, 0xB0, 0x20, 1});
    QByteArray overrun = midiFile({good});
    overrun[overrun.size() - good.size() - 1] = char(good.size() + 1);  // track length one past the end
    QByteArray shortHeader = midiFile({good});
    shortHeader[7] = 2;
    const struct {
        const char *what;
        QByteArray file;
        Outcome expected;
    } cases[] = {
        {"track longer than the file", overrun, Outcome::Damaged},
        {"header chunk too short", shortHeader, Outcome::Damaged},
        {"event cut by the track's end", midiFile({good + bytes({0, 0xB0, 0x20})}), Outcome::Damaged},
        {"data byte without a status", midiFile({bytes({0, 0x20, 1}) + good}), Outcome::Damaged},
        {"running status ended by a meta event",
         midiFile({good + bytes({0, 0xFF, 0x01, 0, 0, 0x20, 4})}), Outcome::Damaged},
        {"meta length past the track", midiFile({good + bytes({0, 0xFF, 0x01, 0x7F, 0x41})}), Outcome::Damaged},
        {"delta time of five bytes", midiFile({bytes({0x81, 0x81, 0x81, 0x81, 0x01, 0xB0, 0x20, 1}) + good}),
         Outcome::Damaged},
        {"a system message inside a track", midiFile({bytes({0, 0xF2, 0, 0}) + good}), Outcome::Damaged},
        {"data byte above 127", midiFile({good + bytes({0, 0xB0, 0x20, 0x80})}), Outcome::Damaged},
        {"not a MIDI file", QByteArray("RIFF\x04\0\0\0WAVE", 12), Outcome::NotMidi},
        {"empty", QByteArray(), Outcome::NotMidi},
    };
    for (const auto &c : cases) {
        QByteArray file = c.file;
        EXPECT_STREQ(name(Vorcast::MidiFile::setUserBankLsb(file, 9)), name(c.expected)) << c.what;
        EXPECT_EQ(file, c.file) << c.what;
        EXPECT_STREQ(name(Vorcast::MidiFile::moveProgramChanges(file, 1, {{{63, 0}, {63, 1}}})), name(c.expected))
            << c.what;
        EXPECT_EQ(file, c.file) << c.what;
    }
}
