// Loading damaged voice files: valid files of the test voice type (random
// trees with waveforms, key banks and samples, fixed seeds) and of the
// universal, keyboard and drum-kit types (new voices with changed values)
// are cut, stripped of end tags, given duplicated or unknown elements, bad
// numbers and deep nesting. Every load either fails cleanly (an error recorded, or one of the
// reader's documented exceptions) or gives a voice that writes a file which
// loads again; a file that is no longer well-formed never loads.

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "vsf/support/DravoCommonNode.h"
#include "vsf/support/MemoryStreamFactory.h"
#include "vsf/support/RecordingMessenger.h"
#include "vsf/support/TestVoiceType.h"
#include "vsf/support/TreeHelpers.h"
#include "vsf/support/VoiceTypeChecks.h"
#include "vsf/utility/vsf_msg.h"
#include "vsf/voice-base/vsf_factory.h"
#include "vsf/voice-derived/dravo/vsf_vcedata_dravo.h"
#include "vsf/voice-derived/drum-kit/vsf_vcedata_drum_kit.h"
#include "vsf/voice-derived/drum-kit/vsf_vcedata_drum_kit_editable.h"
#include "vsf/voice-derived/ekb-legacy/vsf_vcedata_ekb_legacy.h"
#include "vsf/voice-derived/ekb-normal/vsf_vcedata_ekb_normal.h"
#include "vsf/voice-derived/natural-piano/vsf_vcedata_natural_piano.h"
#include "vsf/voice-derived/organ-flute/vsf_vcedata_organ_flute.h"
#include "vsf/voice-derived/ox-absolute-voice/vsf_vcedata_ox_absolute_voice.h"
#include "vsf/voice-derived/universal/vsf_vcedata_universal.h"
#include "vsf/voice-derived/vsf_voice_types.h"
#include "vsf/voice-derived/xa/vsf_vcedata_xa.h"

using namespace VSF;
using namespace VsfTest;

namespace {

const char *const SYNTAX_ERROR = "UVF: syntax error.";

int VoiceFileCorruptionPick(std::mt19937 &random, int lo, int hi)
{
    return std::uniform_int_distribution<int>(lo, hi)(random);
}

template <class R>
void RandomizeTableBlock(BLOCK_COMPOSITION &composition, BLOCK_KIND kind, std::mt19937 &random)
{
    if (!composition.HasBlock(kind))
        return;
    R &record = composition.BlockRecord<R>(kind);
    record.value = VoiceFileCorruptionPick(random, -5, 140);
    record.table.sens = VoiceFileCorruptionPick(random, 0, 120);
    switch (VoiceFileCorruptionPick(random, 0, 2)) {
    case 0:
        break;
    case 1:
        record.table.SetPresetNumber(VoiceFileCorruptionPick(random, 0, 40));
        break;
    default: {
        const int sens = record.table.sens;
        record.table = DataTable(static_cast<std::int8_t>(VoiceFileCorruptionPick(random, -2, 2)));
        record.table.sens = sens;
        break;
    }
    }
}

void VoiceFileCorruptionRandomizeComposition(BLOCK_COMPOSITION &composition, std::mt19937 &random)
{
    if (composition.HasBlock(BLOCK_KIND::OSC))
        composition.BlockRecord<UVF_OSCILLATOR_BLOCK_TEST>(BLOCK_KIND::OSC).waveformNum = VoiceFileCorruptionPick(random, 0, 8);
    RandomizeTableBlock<UVF_TRIGGER_BLOCK_TEST>(composition, BLOCK_KIND::TRG, random);
    RandomizeTableBlock<UVF_PAN_BLOCK_TEST>(composition, BLOCK_KIND::PAN, random);
    RandomizeTableBlock<UVF_LFO_BLOCK_TEST>(composition, BLOCK_KIND::LFO, random);
    RandomizeTableBlock<UVF_PITCH_BLOCK_TEST>(composition, BLOCK_KIND::PIT, random);
    RandomizeTableBlock<UVF_AMPLITUDE_BLOCK_TEST>(composition, BLOCK_KIND::AMP, random);
    RandomizeTableBlock<UVF_FILTER_BLOCK_TEST>(composition, BLOCK_KIND::FLT, random);
}

void VoiceFileCorruptionTypeValues(VOICE_ELEMENT &element, std::mt19937 &random)
{
    static_cast<UVF_VOICE_ELEMENT_TEST &>(element.GetData()).tag = VoiceFileCorruptionPick(random, 0, 99);
    VoiceFileCorruptionRandomizeComposition(element.Composition(), random);
    for (unsigned i = 0; i < VOICE_ELEMENT::BANK_SLOTS; ++i) {
        if (element.HasElementBank(i))
            VoiceFileCorruptionRandomizeComposition(element.GetpElmBnk(i)->Composition(), random);
    }
}

// A valid voice file of the test type: a random tree, the voice common's
// own values, and a few waveforms with key banks and samples.
std::string ValidFile(unsigned seed, MemoryStreamFactory &factory)
{
    std::mt19937 random(seed);
    VOICEDATA_TEST voice(factory);
    BuildRandomTree(voice, random, VoiceFileCorruptionTypeValues, 4);
    voice.VoiceCommon().velocityConvertTable = DataTable(3);
    voice.VoiceCommon().extra = VoiceFileCorruptionPick(random, 0, 127);
    voice.Information().voiceName = "Voice " + std::to_string(seed);
    voice.VoiceSet().brightness = VoiceFileCorruptionPick(random, -64, 63);
    const int waveforms = VoiceFileCorruptionPick(random, 1, 3);
    for (int w = 0; w < waveforms; ++w) {
        const auto number = static_cast<std::uint32_t>(VoiceFileCorruptionPick(random, 0, 8));
        voice.CreateWaveform(number);
        WAVEFORM &waveform = *voice.GetpWvfm(number);
        waveform.GetData().name = "W" + std::to_string(number);
        waveform.GetData().maxSampleCount = 2;
        const int keybanks = VoiceFileCorruptionPick(random, 1, 3);
        for (int k = 0; k < keybanks; ++k) {
            const auto keybank = static_cast<std::uint32_t>(VoiceFileCorruptionPick(random, 0, 20));
            waveform.Keybank(keybank).samplingFrequency = 44100;
            waveform.Keybank(keybank).noteLimitHi = VoiceFileCorruptionPick(random, 60, 127);
            waveform.Sample(keybank, 0).waveFile = "wave" + std::to_string(k);
            waveform.Sample(keybank, 0).z3 = static_cast<std::uint16_t>(VoiceFileCorruptionPick(random, 0, 0xFFFF));
        }
    }
    std::ostringstream out;
    voice.Output(out);
    return out.str();
}

// The voice file of `voice` once its first waveform's first sample names
// `waveFile`, at 44.1 kHz.
std::string FileWithFirstSample(VOICEDATA &voice, const std::string &waveFile)
{
    WAVEFORM &waveform = *voice.GetpWvfm(0);
    waveform.Keybank(0).samplingFrequency = 44100;
    waveform.Sample(0, 0).waveFile = waveFile;
    std::ostringstream out;
    voice.Output(out);
    return out.str();
}

// A valid universal voice file: a new voice with a few values changed, a
// stored level scaling table and keybanks on its first waveform.
std::string ValidUniversalFile(unsigned seed, MemoryStreamFactory &factory)
{
    std::mt19937 random(seed);
    std::unique_ptr<VOICEDATA> made = FACTORY::CreateUniversalVoiceData(factory, "");
    auto &voice = dynamic_cast<VOICEDATA_UNIVERSAL &>(*made);
    for (std::int32_t e = 0; e < 8; ++e) {
        voice.ElementPitBlock(e).tuneCoarse = VoiceFileCorruptionPick(random, -30, 30);
        voice.ElementAmpBlock(e).level = -0.375 * VoiceFileCorruptionPick(random, 0, 300);
        voice.ElementLfoBlock(e).waveType = static_cast<UVF_LFO_WAVE_TYPE>(VoiceFileCorruptionPick(random, 0, 9));
        voice.ElementFltBlock(e).cutoffScalingCenterKey = VoiceFileCorruptionPick(random, 0, 127);
        voice.GetpVcCmn()->GetpVcElm(e)->GetData().noteShift = VoiceFileCorruptionPick(random, -70, 70);
    }
    voice.ElementAmpBlock(1).levelScalingTable = DataTable(static_cast<std::int8_t>(VoiceFileCorruptionPick(random, -2, 2)));
    voice.VoiceCommon().sustainMode = static_cast<UVF_SUS_MODE>(VoiceFileCorruptionPick(random, 0, 3));
    return FileWithFirstSample(voice, "wave0");
}

// Element `e`'s oscillator, pitch, amplitude, filter and trigger values of
// a keyboard-shaped voice (keyboard or kit), drawn in that order.
template <class V>
void PickElementBlockValues(V &voice, std::int32_t e, std::mt19937 &random)
{
    voice.ElementOscBlock(e).waveformNum = VoiceFileCorruptionPick(random, 0, 8);
    voice.ElementPitBlock(e).tuneCoarse = VoiceFileCorruptionPick(random, -30, 30);
    voice.ElementAmpBlock(e).volume = -0.375 * VoiceFileCorruptionPick(random, 0, 300);
    voice.ElementFltBlock(e).dcfCutoff = VoiceFileCorruptionPick(random, 100, 20000);
    voice.ElementTrgBlock(e).keyOnDelayTime = VoiceFileCorruptionPick(random, 0, 500);
}

// A keyboard voice of type V with changed values, a packaged table, a bank
// and a sample wave (keyboard normal).
template <class V>
std::string ValidKeyboardFile(unsigned seed, MemoryStreamFactory &factory)
{
    std::mt19937 random(seed);
    V voice(factory);
    for (std::int32_t e = 0; e < 6; ++e) {
        PickElementBlockValues(voice, e, random);
        voice.GetpVcCmn()->GetpVcElm(e)->GetData().noteShift = VoiceFileCorruptionPick(random, -70, 70);
    }
    voice.ElementAmpBlock(1).levelScalingTable = DataTable(static_cast<std::int8_t>(VoiceFileCorruptionPick(random, -2, 2)));
    voice.GetpVcCmn()->CreateElementBank(2, 0);
    voice.GetpVcCmn()->GetpVcElm(2)->EditPanBlock().pan = VoiceFileCorruptionPick(random, -10, 10) / 10.0;
    if constexpr (std::is_same_v<V, VOICEDATA_EKB_NORMAL>)
        voice.ElementLfoBlock(3).amSampleWave.data = {1, 2, VoiceFileCorruptionPick(random, -9, 9)};
    if constexpr (std::is_same_v<V, VOICEDATA_XA>) {
        voice.VoiceCommon().xaSetup.xaBasicMode = VoiceFileCorruptionPick(random, 0, 4);
        voice.VoiceCommon().xaSetup.controller.controllerSw2Table = DataTable(static_cast<std::int8_t>(VoiceFileCorruptionPick(random, -2, 2)));
    }
    voice.VoiceCommon().sustainMode = static_cast<UVF_SUS_MODE>(VoiceFileCorruptionPick(random, 0, 3));
    std::ostringstream out;
    voice.Output(out);
    return out.str();
}

// An articulation-element voice: the keyboard file's changes, a random
// setup (every part, tables, patterns, numbered entries) and a bank with
// its setup, so that damage reaches them.
std::string ValidDravoFile(unsigned seed, MemoryStreamFactory &factory)
{
    std::mt19937 random(seed);
    VOICEDATA_DRAVO voice(factory);
    for (std::int32_t e = 0; e < 4; ++e)
        PickElementBlockValues(voice, e, random);
    RandomDravoCommon(voice.VoiceCommon(), random);
    voice.GetpVcCmn()->CreateElementBank(2, 0);
    auto &bank = static_cast<UVF_ELEMENT_BANK_DRAVO &>(voice.GetpVcCmn()->GetpVcElm(2)->GetpElmBnk(0)->GetData());
    bank.dravoBankSetup.headCrossfadeTime = VoiceFileCorruptionPick(random, 0, 900);
    bank.dravoBankSetup.lfoExtDvPitchDepthRate = VoiceFileCorruptionPick(random, 0, 100) / 100.0;
    std::ostringstream out;
    voice.Output(out);
    return out.str();
}

// A drum kit: a new kit with changed values, drum setups, a packaged
// table, a bank that plays its own oscillator and a sample wave.
std::string ValidDrumKitFile(unsigned seed, MemoryStreamFactory &factory)
{
    std::mt19937 random(seed);
    std::unique_ptr<VOICEDATA> made = FACTORY::CreateDrumKitVoiceData(5, factory, "");
    auto &kit = dynamic_cast<VOICEDATA_DRUM_KIT &>(*made);
    for (std::int32_t e = 0; e < 5; ++e) {
        UVF_VOICE_ELEMENT_DRUM_KIT &r = kit.GetpVcCmn()->GetpVcElm(e)->GetData();
        r.noteLimitHi = r.noteLimitLo = VoiceFileCorruptionPick(random, 13, 91);
        r.waveCycleMode = VoiceFileCorruptionPick(random, 0, 15);
        r.drumSetup.alternateGroup = static_cast<std::uint8_t>(VoiceFileCorruptionPick(random, 0, 127));
        r.drumSetup.reverbSend = static_cast<std::uint8_t>(VoiceFileCorruptionPick(random, 0, 127));
        kit.ElementPitBlock(e).tuneCoarse = VoiceFileCorruptionPick(random, -64, 64);
        kit.ElementTrgBlock(e).waveCycle2 = static_cast<std::uint8_t>(VoiceFileCorruptionPick(random, 0, 1));
        kit.ElementFltBlock(e).dcfCutoff = VoiceFileCorruptionPick(random, 100, 20000);
    }
    kit.ElementAmpBlock(1).levelScalingTable = DataTable(static_cast<std::int8_t>(VoiceFileCorruptionPick(random, -2, 2)));
    VOICE_ELEMENT_DRUM_KIT &banked = *kit.GetpVcCmn()->GetpVcElm(2);
    banked.GetData().oscillatorBankEnable = 1;
    banked.GetpElmBnk(0)->GetData().velocityLimitHi = static_cast<UVF_VELOCITY>(VoiceFileCorruptionPick(random, 1, 127));
    banked.GetpElmBnk(0)->CreateOscBlock();
    banked.GetpElmBnk(3)->CreateTrgBlock();
    kit.VoiceCommon().gs = static_cast<std::uint8_t>(VoiceFileCorruptionPick(random, 0, 1));
    return FileWithFirstSample(kit, "kick");
}

// A drum kit of type V (plain or editable) with changed values, drum setups,
// a data table and a key with two enabled banks whose trigger and pitch are
// banked (an editable kit also edits them).
template <class V>
std::string ValidKitFile(unsigned seed, MemoryStreamFactory &factory)
{
    std::mt19937 random(seed);
    V voice(factory);
    for (std::int32_t e = 0; e < 6; ++e) {
        PickElementBlockValues(voice, e, random);
        auto &key = static_cast<UVF_VOICE_ELEMENT_DRUM_KIT &>(voice.GetpVcCmn()->GetpVcElm(e)->GetData());
        key.noteLimitHi = key.noteLimitLo = 36 + e;
        key.drumSetup.level = static_cast<std::uint8_t>(VoiceFileCorruptionPick(random, 0, 127));
        key.drumSetup.alternateGroup = static_cast<std::uint8_t>(VoiceFileCorruptionPick(random, 0, 3));
    }
    voice.ElementAmpBlock(1).levelScalingTable = DataTable(static_cast<std::int8_t>(VoiceFileCorruptionPick(random, -2, 2)));
    VOICE_ELEMENT &banked = *voice.GetpVcCmn()->GetpVcElm(2);
    banked.GetData().BankEnable(BLOCK_KIND::TRG) = 1;
    banked.GetData().BankEnable(BLOCK_KIND::PIT) = 1;
    for (unsigned slot : {0u, 1u}) {
        voice.GetpVcCmn()->CreateElementBank(2, slot);
        ELEMENT_BANK &bank = *banked.GetpElmBnk(slot);
        bank.GetData().bankEnable = 1;
        bank.CreateBlock(BLOCK_KIND::TRG);
        bank.CreateBlock(BLOCK_KIND::PIT);
        bank.Composition().BlockRecord<UVF_TRIGGER_BLOCK_DRUM_KIT>(BLOCK_KIND::TRG).keyOnDelayTime =
            VoiceFileCorruptionPick(random, 0, 900);
        bank.Composition().BlockRecord<UVF_PITCH_BLOCK_DRUM_KIT>(BLOCK_KIND::PIT).tuneCoarse = VoiceFileCorruptionPick(random, -9, 9);
    }
    if (auto *editable = dynamic_cast<VOICE_ELEMENT_DRUM_KIT_EDITABLE *>(&banked)) {
        editable->InitializeEditBlock();
        editable->EditTrgBlock().keyOnDelayTime = VoiceFileCorruptionPick(random, 0, 900);
        editable->EditPitBlock().tuneCoarse = VoiceFileCorruptionPick(random, -9, 9);
        editable->OriginalInfo().originalProduct = "Model " + std::to_string(seed);
    }
    voice.VoiceCommon().gs = static_cast<UVF_FLAG>(seed & 1);
    std::ostringstream out;
    voice.Output(out);
    return out.str();
}

// --- locating the parts of a file ---------------------------------------------------------

struct TAG {
    std::size_t begin;  // '<'
    std::size_t end;    // one past '>'
    std::string name;
};

std::vector<TAG> Tags(const std::string &text, bool closing)
{
    std::vector<TAG> tags;
    for (std::size_t at = text.find('<'); at != std::string::npos; at = text.find('<', at + 1)) {
        const bool isClosing = at + 1 < text.size() && text[at + 1] == '/';
        if (isClosing != closing || (!closing && (text[at + 1] == '?' || text[at + 1] == '!')))
            continue;
        const std::size_t nameBegin = at + (closing ? 2 : 1);
        const std::size_t nameEnd = text.find_first_of(" />", nameBegin);
        const std::size_t end = text.find('>', at);
        if (nameEnd == std::string::npos || end == std::string::npos)
            break;
        tags.push_back({at, end + 1, text.substr(nameBegin, nameEnd - nameBegin)});
    }
    return tags;
}

// The whole element starting at `start` (an opening tag), end tag included.
std::string WholeElement(const std::string &text, const TAG &start)
{
    if (text[start.end - 2] == '/')
        return text.substr(start.begin, start.end - start.begin);
    int depth = 0;
    for (std::size_t at = start.begin; at != std::string::npos; at = text.find('<', at + 1)) {
        const bool closing = text[at + 1] == '/';
        const std::size_t nameBegin = at + (closing ? 2 : 1);
        const std::size_t nameEnd = text.find_first_of(" />", nameBegin);
        const std::size_t end = text.find('>', at);
        if (nameEnd == std::string::npos || end == std::string::npos)
            break;
        if (text.compare(nameBegin, nameEnd - nameBegin, start.name) != 0 || text[end - 1] == '/')
            continue;
        depth += closing ? -1 : 1;
        if (depth == 0)
            return text.substr(start.begin, end + 1 - start.begin);
    }
    return std::string();
}

// Spans of text between '>' and '<' that read as integers (element values),
// and attribute values that do.
struct SPAN {
    std::size_t begin;
    std::size_t size;
    std::string owner;  // the element or attribute name
};

bool IsInteger(const std::string &text)
{
    if (text.empty() || text.size() > 12)
        return false;
    std::size_t i = text[0] == '-' ? 1 : 0;
    if (i == text.size())
        return false;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
    }
    return true;
}

std::vector<SPAN> NumberFields(const std::string &text)
{
    std::vector<SPAN> spans;
    for (const TAG &tag : Tags(text, false)) {
        const std::size_t close = text.find('<', tag.end);
        if (close != std::string::npos && IsInteger(text.substr(tag.end, close - tag.end)))
            spans.push_back({tag.end, close - tag.end, tag.name});
        // attribute values
        for (std::size_t q = text.find("=\"", tag.begin); q != std::string::npos && q < tag.end;
             q = text.find("=\"", q + 2)) {
            const std::size_t valueEnd = text.find('"', q + 2);
            const std::size_t nameBegin = text.rfind(' ', q) + 1;
            if (IsInteger(text.substr(q + 2, valueEnd - q - 2)))
                spans.push_back({q + 2, valueEnd - q - 2, "@" + text.substr(nameBegin, q - nameBegin)});
        }
    }
    return spans;
}

// One of each owner, so that every kind of number field is hit without
// repeating the same field a hundred times.
std::vector<SPAN> OnePerOwner(const std::vector<SPAN> &spans, std::mt19937 &random)
{
    std::map<std::string, std::vector<SPAN>> byOwner;
    for (const SPAN &span : spans)
        byOwner[span.owner].push_back(span);
    std::vector<SPAN> chosen;
    for (const auto &entry : byOwner)
        chosen.push_back(entry.second[static_cast<std::size_t>(VoiceFileCorruptionPick(random, 0, int(entry.second.size()) - 1))]);
    return chosen;
}

// --- the mutated files --------------------------------------------------------------------

struct CASE {
    std::string what;
    std::string text;
    bool mustFail;  // no longer a well-formed whole file
};

const char *const BAD_NUMBERS[] = {
    "-1", "-2147483648", "2147483647", "-2147483649", "4294967295", "4294967296", "65536", "99999999999999999999",
    "-99999999999999999999", "1e308", "1e999", "abc", "", "  ", "12abc", "0x7FFFFFFF", "NaN", "-", "+5", "3.5",
};

std::vector<CASE> Cases(const std::string &valid, unsigned seed)
{
    std::mt19937 random(seed * 7919u + 1u);
    std::vector<CASE> cases;

    // Cut at many offsets: every offset near both ends, a spread in between.
    const std::size_t last = valid.find_last_not_of(" \t\r\n") + 1;
    std::vector<std::size_t> offsets;
    for (std::size_t at = 0; at < 40 && at < last; ++at)
        offsets.push_back(at);
    for (std::size_t at = last > 40 ? last - 40 : 0; at < last; ++at)
        offsets.push_back(at);
    for (int i = 0; i < 60; ++i)
        offsets.push_back(static_cast<std::size_t>(VoiceFileCorruptionPick(random, 0, int(last) - 1)));
    for (std::size_t at : offsets)
        cases.push_back({"cut at " + std::to_string(at), valid.substr(0, at), true});

    // Remove one end tag.
    const std::vector<TAG> ends = Tags(valid, true);
    for (int i = 0; i < 40; ++i) {
        const TAG &tag = ends[static_cast<std::size_t>(VoiceFileCorruptionPick(random, 0, int(ends.size()) - 1))];
        std::string text = valid;
        text.erase(tag.begin, tag.end - tag.begin);
        cases.push_back({"end tag of " + tag.name + " removed at " + std::to_string(tag.begin), text, true});
    }
    cases.push_back({"root end tag removed", valid.substr(0, ends.back().begin), true});

    // Duplicate one element right after itself.
    const std::vector<TAG> starts = Tags(valid, false);
    for (int i = 0; i < 40; ++i) {
        const TAG &tag = starts[static_cast<std::size_t>(VoiceFileCorruptionPick(random, 1, int(starts.size()) - 1))];
        const std::string element = WholeElement(valid, tag);
        if (element.empty())
            continue;
        std::string text = valid;
        text.insert(tag.begin + element.size(), element);
        cases.push_back({"duplicated " + tag.name + " at " + std::to_string(tag.begin), text, false});
    }

    // Bad numbers in every kind of number field.
    constexpr int badCount = int(sizeof BAD_NUMBERS / sizeof BAD_NUMBERS[0]);
    for (const SPAN &span : OnePerOwner(NumberFields(valid), random)) {
        for (int i = 0; i < 4; ++i) {
            const char *bad = BAD_NUMBERS[VoiceFileCorruptionPick(random, 0, badCount - 1)];
            std::string text = valid;
            text.replace(span.begin, span.size, bad);
            cases.push_back({span.owner + " = \"" + bad + "\"", text, false});
        }
    }

    // Unknown elements (with content, attributes and a known name inside).
    for (int i = 0; i < 20; ++i) {
        const TAG &tag = starts[static_cast<std::size_t>(VoiceFileCorruptionPick(random, 0, int(starts.size()) - 1))];
        if (valid[tag.end - 2] == '/')
            continue;
        std::string text = valid;
        text.insert(tag.end, "<unknownThing a=\"1\">x<voiceElement number=\"3\"><name>n</name></voiceElement>"
                             "<deeper/></unknownThing>");
        cases.push_back({"unknown element in " + tag.name, text, false});
    }

    // Deep nesting, of unknown elements and of the known compound names.
    for (const char *open : {"<deep>", "<voiceElement number=\"1\">", "<elementBank number=\"1\">",
                             "<waveform number=\"1\">", "<keybank number=\"1\">", "<table>"}) {
        const std::string name = std::string(open).substr(1, std::string(open).find_first_of(" >") - 1);
        const TAG &tag = starts[static_cast<std::size_t>(VoiceFileCorruptionPick(random, 1, int(starts.size()) - 1))];
        if (valid[tag.end - 2] == '/')
            continue;
        const int depth = 1000;
        std::string nest;
        for (int d = 0; d < depth; ++d)
            nest += open;
        for (int d = 0; d < depth; ++d)
            nest += "</" + name + ">";
        std::string text = valid;
        text.insert(tag.end, nest);
        cases.push_back({"nested " + name + " in " + tag.name, text, false});
        // The same nesting left open: the file can no longer be whole.
        text = valid;
        text.insert(tag.end, nest.substr(0, nest.size() / 2));
        cases.push_back({"open nested " + name + " in " + tag.name, text, true});
    }
    return cases;
}

bool HasErrorMessage(const RecordingMessenger &messages)
{
    for (const VMSG &message : messages.messages()) {
        if (message.level >= VMSG::LEVEL_ERROR)
            return true;
    }
    return false;
}

// Loads `text`; checks the outcome as the file header describes.
void CheckLoad(const CASE &c)
{
    SCOPED_TRACE(c.what);
    MemoryStreamFactory factory;
    RecordingMessenger messages;
    std::unique_ptr<VOICEDATA> voice;
    bool threw = false;
    try {
        std::istringstream in(c.text);
        voice = FACTORY::CreateVoiceData(in, factory, "");
    } catch (ERRCODE) {
        threw = true;  // the library's hard failures (logged, or a missing attribute)
    } catch (const std::invalid_argument &) {
        threw = true;
        EXPECT_TRUE(HasErrorMessage(messages)) << "a bad number escaped without a report";
    } catch (const std::out_of_range &) {
        threw = true;
        EXPECT_TRUE(HasErrorMessage(messages)) << "a bad number escaped without a report";
    } catch (const std::exception &error) {
        ADD_FAILURE() << "undocumented exception: " << error.what();
        return;
    } catch (...) {
        ADD_FAILURE() << "undocumented exception";
        return;
    }
    EXPECT_EQ(factory.openCount(), 0u);
    EXPECT_EQ(factory.misuseCount(), 0);
    if (threw) {
        EXPECT_EQ(voice, nullptr);
        return;
    }
    if (c.mustFail) {
        EXPECT_EQ(voice, nullptr) << "a damaged file was reported as loaded";
        // Once the root has been read, the damage is reported as such. An
        // end tag taken away can put the next section inside the one left
        // open, which is reported as nesting before the input's end.
        if (c.text.find("<uvf:voiceData ") != std::string::npos &&
            c.text.find('>', c.text.find("<uvf:voiceData ")) != std::string::npos) {
            const bool nested = messages.has(VMSG::LEVEL_ERROR, MSGCODE_VOICE_ELEMENT, "voiceElement: Nested.") ||
                                messages.has(VMSG::LEVEL_ERROR, MSGCODE_VOICE_COMMON, "voiceCommon: Nested.");
            EXPECT_TRUE(nested || messages.has(VMSG::LEVEL_ERROR, MSGCODE_VOICEDATA, SYNTAX_ERROR))
                << ::testing::PrintToString(messages.texts());
        }
        return;
    }
    if (!voice) {
        EXPECT_TRUE(HasErrorMessage(messages)) << "a load failed without a report";
        return;
    }
    // Loaded: the voice writes a file that loads again.
    std::ostringstream out;
    voice->Output(out);
    ASSERT_FALSE(out.str().empty());
    std::istringstream again(out.str());
    std::unique_ptr<VOICEDATA> reread = FACTORY::CreateVoiceData(again, factory, "");
    ASSERT_NE(reread, nullptr) << out.str();
    std::ostringstream out2;
    reread->Output(out2);
    EXPECT_EQ(out2.str(), out.str());
}

// The undamaged file loads, so every failure after is the damage's; then
// each damaged copy of it fails cleanly or loads whole.
void CheckDamagedCopies(const std::string &valid, MemoryStreamFactory &factory, unsigned seed)
{
    {
        RecordingMessenger messages;
        std::istringstream in(valid);
        ASSERT_NE(FACTORY::CreateVoiceData(in, factory, ""), nullptr) << valid;
    }
    for (const CASE &c : Cases(valid, seed))
        CheckLoad(c);
}

class VoiceFileCorruption : public ::testing::TestWithParam<unsigned> {
protected:
    void SetUp() override
    {
        RegisterTestVoiceType();
        RegisterVoiceTypes();
    }
};

}  // namespace

TEST_P(VoiceFileCorruption, DamagedFilesFailCleanlyOrLoadWhole)
{
    MemoryStreamFactory factory;
    ASSERT_NO_FATAL_FAILURE(CheckDamagedCopies(ValidFile(GetParam(), factory), factory, GetParam()));
}

TEST_P(VoiceFileCorruption, DamagedUniversalFilesFailCleanlyOrLoadWhole)
{
    MemoryStreamFactory factory;
    ASSERT_NO_FATAL_FAILURE(CheckDamagedCopies(ValidUniversalFile(GetParam(), factory), factory, GetParam()));
}

TEST_P(VoiceFileCorruption, DamagedKeyboardFilesFailCleanlyOrLoadWhole)
{
    MemoryStreamFactory factory;
    for (const std::string &valid : {ValidKeyboardFile<VOICEDATA_EKB_NORMAL>(GetParam(), factory),
                                     ValidKeyboardFile<VOICEDATA_EKB_LEGACY>(GetParam(), factory)})
        ASSERT_NO_FATAL_FAILURE(CheckDamagedCopies(valid, factory, GetParam()));
}

// The absolute voice's element setups and the piano's trigger roles and
// setup section are written whole, defaults included, so damage reaches them.
TEST_P(VoiceFileCorruption, DamagedAbsoluteVoiceAndPianoFilesFailCleanlyOrLoadWhole)
{
    MemoryStreamFactory factory;
    for (const std::string &valid : {ValidKeyboardFile<VOICEDATA_OX_ABSOLUTE_VOICE>(GetParam(), factory),
                                     ValidKeyboardFile<VOICEDATA_NATURAL_PIANO>(GetParam(), factory)})
        ASSERT_NO_FATAL_FAILURE(CheckDamagedCopies(valid, factory, GetParam()));
}

// The organ setup and the articulation setup with its four condition sets
// are written whole, defaults included, so damage reaches them.
TEST_P(VoiceFileCorruption, DamagedOrganFluteAndArticulationFilesFailCleanlyOrLoadWhole)
{
    MemoryStreamFactory factory;
    for (const std::string &valid : {ValidKeyboardFile<VOICEDATA_ORGAN_FLUTE>(GetParam(), factory),
                                     ValidKeyboardFile<VOICEDATA_XA>(GetParam(), factory)})
        ASSERT_NO_FATAL_FAILURE(CheckDamagedCopies(valid, factory, GetParam()));
}

TEST_P(VoiceFileCorruption, DamagedDrumKitFilesFailCleanlyOrLoadWhole)
{
    MemoryStreamFactory factory;
    for (const std::string &valid : {ValidDrumKitFile(GetParam(), factory),
                                     ValidKitFile<VOICEDATA_DRUM_KIT>(GetParam(), factory),
                                     ValidKitFile<VOICEDATA_DRUM_KIT_EDITABLE>(GetParam(), factory)})
        ASSERT_NO_FATAL_FAILURE(CheckDamagedCopies(valid, factory, GetParam()));
}

TEST_P(VoiceFileCorruption, DamagedArticulationElementFilesFailCleanlyOrLoadWhole)
{
    MemoryStreamFactory factory;
    ASSERT_NO_FATAL_FAILURE(CheckDamagedCopies(ValidDravoFile(GetParam(), factory), factory, GetParam()));
}

// Sections no valid file nests or repeats: an element inside an element, a
// common inside the common, a second common. Such a file is refused with a
// level-3 message naming the section instead of loading with data dropped.
TEST_P(VoiceFileCorruption, NestedOrRepeatedSectionsAreRefused)
{
    MemoryStreamFactory factory;
    const auto section = [](const std::string &file, const std::string &name) {
        const std::size_t begin = file.find("<" + name);
        const std::string close = "</" + name + ">";
        const std::size_t end = name == "voiceCommon" ? file.rfind(close) : file.find(close);
        EXPECT_NE(begin, std::string::npos) << name;
        EXPECT_NE(end, std::string::npos) << name;
        return std::make_pair(begin, end + close.size());
    };
    const auto nest = [&](const std::string &file, const std::string &name) {
        const auto [begin, end] = section(file, name);
        const std::size_t inside = file.find('>', begin) + 1;
        return file.substr(0, inside) + file.substr(begin, end - begin) + file.substr(inside);
    };
    const auto repeat = [&](const std::string &file, const std::string &name) {
        const auto [begin, end] = section(file, name);
        return file.substr(0, end) + file.substr(begin, end - begin) + file.substr(end);
    };
    for (const std::string &valid :
         {ValidUniversalFile(GetParam(), factory), ValidKeyboardFile<VOICEDATA_EKB_NORMAL>(GetParam(), factory),
          ValidKeyboardFile<VOICEDATA_EKB_LEGACY>(GetParam(), factory), ValidDrumKitFile(GetParam(), factory),
          ValidKitFile<VOICEDATA_DRUM_KIT_EDITABLE>(GetParam(), factory)}) {
        {
            RecordingMessenger quiet;
            std::istringstream in(valid);
            ASSERT_NE(FACTORY::CreateVoiceData(in, factory, ""), nullptr);
        }
        struct CASE {
            std::string file;
            std::uint32_t code;
            const char *message;
        };
        for (const CASE &c : {CASE{nest(valid, "voiceElement"), 0x10700, "voiceElement: Nested."},
                              CASE{nest(valid, "voiceCommon"), 0x10600, "voiceCommon: Nested."},
                              CASE{repeat(valid, "voiceCommon"), 0x10600, "voiceCommon: Repeated."}}) {
            SCOPED_TRACE(c.message);
            RecordingMessenger messenger;
            std::istringstream in(c.file);
            std::unique_ptr<VOICEDATA> voice;
            try {
                voice = FACTORY::CreateVoiceData(in, factory, "");
            } catch (...) {
                ADD_FAILURE() << "threw";
            }
            EXPECT_EQ(voice, nullptr);
            EXPECT_TRUE(messenger.has(VMSG::LEVEL_ERROR, c.code, c.message));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, VoiceFileCorruption, ::testing::Values(3u, 11u, 29u));
