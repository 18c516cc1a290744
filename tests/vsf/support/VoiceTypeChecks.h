#pragma once
// Checks that every voice type passes: a random tree built through the
// generic interface writes an instrument record whose announced size is the
// number of bytes written, and survives a voice-file round trip with equal
// records and identical record bytes.

#include <functional>
#include <random>
#include <string>

#include "vsf/voice-base/vsf_vcedata.h"

namespace VsfTest {

// Fills the voice type's own values of one element (its blocks and banks
// included); called for each element the random tree makes.
using TYPE_VALUES = std::function<void(VSF::VOICE_ELEMENT &, std::mt19937 &)>;

// The generic element values a voice type's file carries; the random tree
// leaves the others at their defaults, so that a round trip can keep them.
struct GENERIC_ELEMENT_VALUES {
    bool name = true;
    bool volume = true;
    bool pan = true;
    bool noteShift = true;
    bool zone = true;  // note and velocity limits
    bool bankEnableFlags = true;
    bool elementEnable = true;
    bool banks = true;
    // Elements keep their EQ block through the file (the type's reader keeps
    // it, as the drum kit's does); otherwise the random tree deletes it, as
    // no voice file carries it.
    bool elementEq = false;

    // Every generic value (the keyboard types).
    static GENERIC_ELEMENT_VALUES All() { return {}; }
    // Note shift and zone only (the universal type).
    static GENERIC_ELEMENT_VALUES Universal()
    {
        GENERIC_ELEMENT_VALUES values;
        values.name = values.volume = values.pan = false;
        values.bankEnableFlags = values.elementEnable = values.banks = false;
        return values;
    }
    // Every generic value but the note shift (the drum kit, whose elements
    // also keep their EQ blocks).
    static GENERIC_ELEMENT_VALUES DrumKit()
    {
        GENERIC_ELEMENT_VALUES values = All();
        values.noteShift = false;
        values.elementEq = true;
        return values;
    }
};

// Now and then (one draw in `oneIn`) a finite value far outside every
// field's range (+-2^31, +-2^63, +-1e20, +-1e300), else `usual`.
double SometimesFar(std::mt19937 &random, double usual, int oneIn = 8);

// Builds a random tree in `voice` (which must be able to make its voice
// common): up to `maxElements` elements with random generic values (those
// of `carried`), banks, bank-enable flags and deleted blocks.
void BuildRandomTree(VSF::VOICEDATA &voice, std::mt19937 &random, const TYPE_VALUES &typeValues,
                     int maxElements = 6, const GENERIC_ELEMENT_VALUES &carried = GENERIC_ELEMENT_VALUES::All());

// The record written for `setting`: its size must equal GetBinByteSize and
// the bytes in the stream.
std::string ExpectRecordSizeMatchesBytes(VSF::VOICEDATA &voice, const VSF::UVF_BINARY_SETTING &setting);

// A kit's record at every bin type, byte order and binary version: its
// size matches its bytes, and it is empty exactly when none of its keys is
// to be written. `also(setting, record)` adds the caller's checks on each
// record written.
using RECORD_CHECK = std::function<void(const VSF::UVF_BINARY_SETTING &, const std::string &)>;
void ExpectKitRecordsAtEverySetting(VSF::VOICEDATA &kit, const RECORD_CHECK &also = RECORD_CHECK());

// Writes the voice file, reads it back through the factory and compares
// records, voice-file text and record bytes.
void ExpectRoundTrip(VSF::VOICEDATA &voice, VSF::IOSTREAM_FACTORY &factory);

// Equal records, banks and compositions element by element.
void ExpectTreesEqual(const VSF::VOICEDATA &a, const VSF::VOICEDATA &b);

}  // namespace VsfTest
