#pragma once
// Bank selects and program changes inside a Standard MIDI File, patched in
// place: the bytes keep their places and the file keeps its length.
//
// The file comes from outside. Chunks are walked by their declared lengths,
// every length is checked against what is left, and a track whose events do
// not end exactly where its chunk ends is damaged; nothing is changed then.

#include <QByteArray>

#include <cstdint>
#include <utility>
#include <vector>

namespace Vorcast {
namespace MidiFile {

enum class Outcome {
    Changed,    // some bytes were rewritten
    Unchanged,  // a sound file that needed no change
    NotMidi,    // no "MThd" chunk first
    Damaged,    // a chunk or a track event runs past its end
};

// Old (MSB, program) and new (MSB, program), one byte each.
using Move = std::pair<std::pair<std::uint8_t, std::uint8_t>, std::pair<std::uint8_t, std::uint8_t>>;

// Every bank-select LSB (control 32) sent on a channel whose bank-select MSB
// (control 0) is a user bank (62 or 63) becomes `lsb`.
Outcome setUserBankLsb(QByteArray &bytes, std::uint8_t lsb);
// A program change sent on a channel selecting (old MSB, `lsb`) with the old
// program becomes the new program of the first move that matches.
Outcome moveProgramChanges(QByteArray &bytes, std::uint8_t lsb, const std::vector<Move> &moves);

} // namespace MidiFile
} // namespace Vorcast
