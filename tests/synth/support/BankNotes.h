#pragma once
// A note of a SoundFont 2 bank installed on the machine, cut through the
// importers' bank reader as the effect level test's committed notes are
// cut (scripts/cut-note-fixtures.py): every sample zone of the preset that
// answers the key at velocity 100, played at the key's pitch (linear
// interpolation, the zone's loop when it has one), under its volume
// envelope (delay, attack, hold, decay to sustain) and its initial
// attenuation, the zones summed; filters, modulators and LFOs left out.
// The note is two seconds of mono audio at 44,100 Hz with its peak at 1.

#include <string>
#include <vector>

namespace banknotes {

struct Cut {
    std::vector<float> samples; // empty when the note could not be cut
    std::string why;            // why not, else the preset's name
};

// Bank 0's `program` at `key` from the SoundFont 2 bank at `path`.
Cut cutNote(const std::string& path, int program, int key);

} // namespace banknotes
