#pragma once
// Element values of a converted voice from the captured zone values.

#include "importers/sf2_reader.h"
#include "importers/voice_text.h"

#include <string>

namespace Importers {

// 8.176 Hz times 2^(fc / 1200), truncated.
int sf2_Cutoff(int initialFilterFc);
// An effect send of 0..1000 as 0..127.
int sf2_Send(int value);

// Element `number` of a universal voice; `exists` when the voice uses it.
VoiceText::UniversalElement sf2_UniversalElement(int number, bool exists, const sf2_Zone &captured);
// Drum key `key` (note key + 13); `used` when it has keybanks.
VoiceText::DrumElement sf2_DrumElement(int key, bool used, const sf2_Zone &captured);
// What sf2_DrumElement makes its values of but the key: the flag and every
// captured value it reads, as bytes. Two keys of equal texts get equal
// values but for their number and note.
std::string sf2_DrumValuesKey(bool used, const sf2_Zone &captured);

}  // namespace Importers
