#pragma once
// The application's entry points into the voice library for making and
// opening voices, and the bare values with which new records start.
//
// Voices handed out belong to the caller. Nothing here throws on its own
// account; `createVoiceData` lets the library's exceptions pass (the read
// position of the stream is restored).

#include "vsf/voice-base/vsf_vcedata.h"
#include "vsf/voice-derived/drum-kit/vsf_vcedata_drum_kit.h"
#include "vsf/voice-derived/ekb-legacy/vsf_vcedata_ekb_legacy.h"
#include "vsf/voice-derived/universal/vsf_universal_records.h"

#include <QString>
#include <QtGlobal>

#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>

namespace Application {
namespace VsfFacade {

// Bank-select MSB, LSB and program number.
struct VoiceNumber {
    std::uint8_t msb = 0;
    std::uint8_t lsb = 0;
    std::uint8_t program = 0;
};

// Reads the voice file on `in` through `waves`, remembering `ownership`;
// voice files older than 1.8 get `portamentoSw` on exactly for a mono voice.
// Null when the library makes no voice.
std::unique_ptr<VSF::VOICEDATA> createVoiceData(std::istream &in, VSF::IOSTREAM_FACTORY &waves,
                                                const std::string &ownership);

// The voice-file version of the first "voiceData" element of the stream
// (read from its start; the read position is restored); undefined when
// there is none.
VSF::UVF_VERSION uvfVersion(std::istream &in, VSF::IOSTREAM_FACTORY &waves);

// The application's name text: name, one blank, version.
std::string myname();

// Voices that are looked at, never given waves.
namespace Uneditable {

// The process-wide factory of the uneditable voices: opens no wave.
VSF::IOSTREAM_FACTORY &nowaves();

// A new empty universal (type 0, 8 elements) or drum-kit voice (type 3,
// `elementCount` elements), stamped with the number, this application as
// creator and the date; null for any other type, or while the type is not
// registered.
std::unique_ptr<VSF::VOICEDATA> create(VSF::UVF_VOICE_TYPE type, const VoiceNumber &number, int elementCount);
// The voice read from `in`, stamped as a created one; null when none.
std::unique_ptr<VSF::VOICEDATA> createFromPreset(std::istream &in, const VoiceNumber &number);
// The voice read from `in`, as it is; null when none.
std::unique_ptr<VSF::VOICEDATA> open(std::istream &in);

}  // namespace Uneditable

// A voice and key banks made without a stored item, for compiling waves.
namespace Anonymous {

struct Bank {
    std::uint32_t waveform = 0;
    std::uint32_t keybank = 0;
    bool success = false;
};

// A new universal voice (8 elements) over `waves`, numbered 125/64/2; null
// while the universal type is not registered.
std::unique_ptr<VSF::VOICEDATA> create(VSF::IOSTREAM_FACTORY &waves);
// A new key bank in the first waveform that takes one (ascending), or in a
// new waveform; {0, 0, false} when none can be made.
Bank createBank(VSF::VOICEDATA &voice);

}  // namespace Anonymous

// Stamps the information as last edited here and now, created on the
// instrument's terms (`createdOnKt` on).
VSF::UVF_INFORMATION &signature(VSF::UVF_INFORMATION &information);
// Copy the voice's insertion effect into its effect set and back.
VSF::VOICEDATA &loadInsertion(VSF::VOICEDATA &voice);
VSF::VOICEDATA &saveInsertion(VSF::VOICEDATA &voice);

namespace Bare {

// The default touch curve of the rate-based amplitude blocks, one signed
// value per velocity.
extern const std::int8_t tTchCrvA[128];

void init(VSF::UVF_INFORMATION &record);
void init(VSF::UVF_VOICE_SET &record);
// Records whose constructor values are their bare values.
void init(VSF::UVF_VOICE_COMMON &record);
void init(VSF::UVF_EFFECT_SET &record);
void init(VSF::UVF_WAVEFORM &record);
void init(VSF::UVF_KEYBANK &record);
void init(VSF::UVF_SAMPLE &record);
// The universal type's element and blocks (the element, trigger and pan
// keep their constructor values).
void init(VSF::UVF_VOICE_ELEMENT_UNIVERSAL &record);
void init(VSF::UVF_OSCILLATOR_BLOCK_UNIVERSAL &record);
void init(VSF::UVF_TRIGGER_BLOCK_UNIVERSAL &record);
void init(VSF::UVF_PAN_BLOCK_UNIVERSAL &record);
void init(VSF::UVF_LFO_BLOCK_UNIVERSAL &record);
void init(VSF::UVF_PITCH_BLOCK_UNIVERSAL &record);
void init(VSF::UVF_AMPLITUDE_BLOCK_UNIVERSAL &record);
void init(VSF::UVF_FILTER_BLOCK_UNIVERSAL &record);
// The keyboard-legacy type's element and blocks (the trigger and pan keep
// their constructor values).
void init(VSF::UVF_VOICE_ELEMENT_EKB_LEGACY &record);
// An element record reached through the voice library's generic element:
// the overload of its voice type's own record ("Unknown Block" for any other).
void init(VSF::UVF_VOICE_ELEMENT &record);
void init(VSF::UVF_OSCILLATOR_BLOCK_EKB_LEGACY &record);
void init(VSF::UVF_TRIGGER_BLOCK_EKB_LEGACY &record);
void init(VSF::UVF_PAN_BLOCK_EKB_LEGACY &record);
void init(VSF::UVF_LFO_BLOCK_EKB_LEGACY &record);
void init(VSF::UVF_PITCH_BLOCK_EKB_LEGACY &record);
void init(VSF::UVF_AMPLITUDE_BLOCK_EKB_LEGACY &record);
void init(VSF::UVF_FILTER_BLOCK_EKB_LEGACY &record);
// The drum kit's element and blocks (the trigger and pan keep their
// constructor values). The element's sends are those of its drum setup.
void init(VSF::UVF_VOICE_ELEMENT_DRUM_KIT &record);
void init(VSF::UVF_OSCILLATOR_BLOCK_DRUM_KIT &record);
void init(VSF::UVF_TRIGGER_BLOCK_DRUM_KIT &record);
void init(VSF::UVF_PAN_BLOCK_DRUM_KIT &record);
void init(VSF::UVF_LFO_BLOCK_DRUM_KIT &record);
void init(VSF::UVF_PITCH_BLOCK_DRUM_KIT &record);
void init(VSF::UVF_AMPLITUDE_BLOCK_DRUM_KIT &record);
void init(VSF::UVF_FILTER_BLOCK_DRUM_KIT &record);

// Any other record: "Unknown Block", nothing changed. Each voice type adds
// overloads for its own records.
template <class Record>
void init(Record &)
{
    qWarning("Unknown Block");
}

// The generic filter type of a chip-specific one (1 for 22 and above).
int changeFiltType2Generic(int filterType);

// A filter block's touch table at its bare setting: number, name, entries
// and sensitivity of the touch-sensitivity table for setting 0 (the other
// fields of `table` stay). The rate-based filter blocks' overloads use it.
void initTouchFilter(VSF::UVF_TABLE_SENS &table);

}  // namespace Bare

}  // namespace VsfFacade

namespace Detail {
namespace ParameterTraits {
template <typename Text, typename Number>
struct LexicalStz;
}  // namespace ParameterTraits
}  // namespace Detail

namespace VsfParameterTraits {

// The touch sensitivity of filter and pitch: a setting -100..100 is a whole
// table, a data table rising 0..127 (falling 255..128 below 0) with the
// setting's size as its sensitivity. Shown as a decimal number.
struct TouchFilterSens {
    using ValueType = VSF::UVF_TABLE_SENS;
    static constexpr int minimum = -100;
    static constexpr int maximum = 100;
    static constexpr int initial = 0;
    using Stz = Detail::ParameterTraits::LexicalStz<QString, int>;
    struct Vlz {
        static VSF::UVF_TABLE_SENS toValue(int setting);
        // 0 for a table that is no data table; else its sensitivity, negative
        // for a falling curve (first entry 128 or more).
        static int fromValue(const VSF::UVF_TABLE_SENS &table);
    };
    static QString prefix() { return QString(); }
    static QString suffix() { return QString(); }
};

}  // namespace VsfParameterTraits
}  // namespace Application
