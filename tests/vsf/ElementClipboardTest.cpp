// The element clipboard: one element copied out as voice-file text, pasted
// into a voice of the same class (with its waveform, reusing or sparing the
// old element's waveform), cleared; bad clipboard text refused.

#include "vsf/voice-base/vsf_element_clipboard.h"
#include "vsf/voice-base/vsf_factory.h"
#include "vsf/voice-derived/drum-kit/vsf_vcedata_drum_kit_editable.h"
#include "vsf/voice-derived/ekb-legacy/vsf_vcedata_ekb_legacy_editable.h"
#include "vsf/voice-derived/ekb-normal/vsf_vcedata_ekb_normal.h"
#include "vsf/voice-derived/universal/vsf_vcedata_universal.h"
#include "vsf/voice-derived/vsf_voice_types.h"

#include "vsf/support/ErrorCodes.h"
#include "vsf/support/MemoryStreamFactory.h"
#include "vsf/support/TestVoiceType.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace VSF;
using namespace VsfTest;

namespace {

void AddWaveform(VOICEDATA &voice, std::uint32_t number, const std::string &name)
{
    ASSERT_TRUE(voice.CreateWaveform(number));
    WAVEFORM *waveform = voice.GetpWvfm(number);
    waveform->GetData().name = name;
    waveform->Keybank(0).centerNote = 60;
}

// Element `element` named `name`, playing its own waveform `waveform`.
void AddElement(VOICEDATA &voice, std::int32_t element, const std::string &name, std::int32_t waveform)
{
    if (!voice.HasVoiceCommon())
        voice.CreateVoiceCommon();
    ASSERT_TRUE(voice.GetpVcCmn()->CreateVoiceElement(element));
    voice.GetpVcCmn()->GetpVcElm(element)->GetData().name = name;
    ASSERT_TRUE(voice.SetWaveformNumElementOscBlock(element, waveform));
}

// A keyboard-legacy element plays a preset waveform of `product`.
void ElementClipboardPlayPreset(VOICEDATA_EKB_LEGACY &voice, std::int32_t element, const std::string &product)
{
    UVF_TEXT_AND_NUMBER &preset = voice.ElementOscBlock(element).presetWaveformProduct;
    preset.present = true;
    preset.text = product;
    preset.number = 12;
    voice.ElementOscBlock(element).waveformNum = -1;
}

// Every section, so that a copy can be seen to leave them out.
void AddSections(VOICEDATA &voice)
{
    voice.CreateInformation();
    voice.Information().voiceName = "Source";
    voice.CreateVoiceSet();
    voice.CreateEffectSet();
    voice.CreateInsertionEffect();
}

std::string Copied(const VOICEDATA &voice, std::int32_t element)
{
    std::ostringstream out;
    EXPECT_TRUE(ELEMENTEDIT::Copy(out, voice, element));
    return out.str();
}

std::string ElementClipboardVoiceFile(VOICEDATA &voice)
{
    std::ostringstream out;
    voice.Output(out);
    return out.str();
}

std::unique_ptr<VOICEDATA> Read(const std::string &text, IOSTREAM_FACTORY &factory)
{
    std::istringstream in(text);
    return FACTORY::CreateVoiceData(in, factory, std::string());
}

bool CanPasteText(const std::string &text, const VOICEDATA &target, std::int32_t element,
                  const std::string &product = std::string())
{
    std::istringstream in(text);
    return ELEMENTEDIT::CanPaste(in, target, element, product);
}

bool PasteText(const std::string &text, VOICEDATA &target, std::int32_t element,
               const std::string &product = std::string())
{
    std::istringstream in(text);
    return ELEMENTEDIT::Paste(in, target, element, product);
}

// The voice's waveforms as "number:name" in ascending number.
std::string WaveformList(const VOICEDATA &voice)
{
    std::string list;
    for (const auto &entry : voice.Waveforms())
        list += (list.empty() ? "" : " ") + std::to_string(entry.first) + ":" + entry.second->GetData().name;
    return list;
}

std::string ElementName(const VOICEDATA &voice, std::int32_t element)
{
    return voice.GetpVcCmn()->GetpVcElm(element)->GetData().name;
}

class ElementClipboard : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterVoiceTypes();
        RegisterTestVoiceType();
    }
    MemoryStreamFactory factory;
};

}  // namespace

// Element 2 of an eight-element voice, playing its own waveform 5, travels
// alone with waveform 5 only and without the voice's sections.
TEST_F(ElementClipboard, CopyCarriesTheElementAndItsOwnWaveformOnly)
{
    VOICEDATA_TEST voice(factory);
    AddSections(voice);
    for (int i = 0; i < 8; ++i) {
        AddWaveform(voice, static_cast<std::uint32_t>(i), "W" + std::to_string(i));
        AddElement(voice, i, "E" + std::to_string(i), i == 2 ? 5 : i);
    }
    voice.GetpVcCmn()->GetpVcElm(2)->GetData().tag = 41;
    voice.ElementTrgBlock(2).value = 17;
    const std::string text = Copied(voice, 2);

    const std::unique_ptr<VOICEDATA> clip = Read(text, factory);
    ASSERT_TRUE(clip) << text;
    const auto *typed = dynamic_cast<const VOICEDATA_TEST *>(clip.get());
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->BeginVoiceElementNumber(), 2);
    EXPECT_EQ(typed->NextVoiceElementNumber(2), -1);
    EXPECT_EQ(WaveformList(*typed), "5:W5");
    EXPECT_EQ(typed->GetWaveformNumElementOscBlock(2), 5);
    EXPECT_EQ(ElementName(*typed, 2), "E2");
    EXPECT_EQ(typed->GetpVcCmn()->GetpVcElm(2)->GetData().tag, 41);
    EXPECT_EQ(typed->ElementTrgBlock(2).value, 17);
    EXPECT_FALSE(typed->HasInformation());
    EXPECT_FALSE(typed->HasVoiceSet());
    EXPECT_FALSE(typed->HasEffectSet());
    EXPECT_EQ(text.find("Source"), std::string::npos);

    // The source voice is untouched.
    EXPECT_EQ(voice.GetpVcCmn()->VoiceElementCount(), 8u);
    EXPECT_EQ(voice.Waveforms().size(), 8u);
    EXPECT_TRUE(voice.HasInformation());
}

TEST_F(ElementClipboard, CopyOfAPresetWaveformElementCarriesNoWaveform)
{
    VOICEDATA_EKB_LEGACY voice(factory);
    AddWaveform(voice, 0, "W0");
    AddElement(voice, 0, "E0", 0);
    AddElement(voice, 1, "E1", 0);
    ElementClipboardPlayPreset(voice, 1, "PX");

    const std::unique_ptr<VOICEDATA> clip = Read(Copied(voice, 1), factory);
    ASSERT_TRUE(clip);
    EXPECT_TRUE(clip->Waveforms().empty());
    EXPECT_EQ(clip->GetWaveformTypeElementOscBlock(1, "PX"), 1);
    EXPECT_EQ(clip->GetWaveformTypeElementOscBlock(1, "PY"), 2);
}

TEST_F(ElementClipboard, CopyRefusesWhatCannotTravelAndWritesNothing)
{
    struct Case {
        const char *name;
        std::function<void(VOICEDATA_TEST &)> setUp;
        std::int32_t element;
    };
    const Case cases[] = {
        {"no voice common", [](VOICEDATA_TEST &) {}, 0},
        {"missing element", [](VOICEDATA_TEST &v) { AddElement(v, 0, "E0", 0); }, 3},
        {"element number out of range", [](VOICEDATA_TEST &v) { AddElement(v, 0, "E0", 0); }, 65535},
        {"own waveform missing", [](VOICEDATA_TEST &v) { AddElement(v, 0, "E0", 20); }, 0},
        {"own waveform number negative", [](VOICEDATA_TEST &v) { AddElement(v, 0, "E0", -1); }, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VOICEDATA_TEST voice(factory);
        AddWaveform(voice, 0, "W0");
        c.setUp(voice);
        const std::string before = ElementClipboardVoiceFile(voice);
        std::ostringstream out;
        EXPECT_FALSE(ELEMENTEDIT::Copy(out, voice, c.element));
        EXPECT_TRUE(out.str().empty());
        EXPECT_EQ(ElementClipboardVoiceFile(voice), before);
    }
}

// Text pastes only into a voice of the very class it reads as.
TEST_F(ElementClipboard, CanPasteComparesTheVoicesClasses)
{
    using MAKER = std::function<std::unique_ptr<VOICEDATA>()>;
    const std::vector<std::pair<const char *, MAKER>> classes = {
        {"test", [this] { return std::make_unique<VOICEDATA_TEST>(factory); }},
        {"legacy", [this] { return std::make_unique<VOICEDATA_EKB_LEGACY>(factory); }},
        {"editable legacy", [this] { return std::make_unique<VOICEDATA_EKB_LEGACY_EDITABLE>(factory); }},
        {"normal", [this] { return std::make_unique<VOICEDATA_EKB_NORMAL>(factory); }},
        {"drum kit", [this] { return std::make_unique<VOICEDATA_DRUM_KIT>(factory); }},
        {"editable drum kit", [this] { return std::make_unique<VOICEDATA_DRUM_KIT_EDITABLE>(factory); }},
        {"universal", [this] { return std::make_unique<VOICEDATA_UNIVERSAL>(factory); }},
    };
    for (const auto &from : classes) {
        std::unique_ptr<VOICEDATA> source = from.second();
        AddWaveform(*source, 0, "W0");
        AddElement(*source, 0, "E0", 0);
        const std::string text = Copied(*source, 0);
        const std::unique_ptr<VOICEDATA> clip = Read(text, factory);
        ASSERT_TRUE(clip) << from.first;
        for (const auto &to : classes) {
            SCOPED_TRACE(std::string(from.first) + " into " + to.first);
            std::unique_ptr<VOICEDATA> target = to.second();
            AddWaveform(*target, 0, "T0");
            AddElement(*target, 0, "T0", 0);
            const bool same = std::string(from.first) == to.first;
            EXPECT_EQ(ELEMENTEDIT::CanPaste(*clip, *target, 0, std::string()), same);
            EXPECT_EQ(CanPasteText(text, *target, 0), same);
            EXPECT_EQ(PasteText(text, *target, 0), same);
            EXPECT_EQ(WaveformList(*target), same ? "0:W0" : "0:T0");
        }
        // The generic voice (a type not registered) takes nothing.
        VOICEDATA generic(factory);
        EXPECT_FALSE(CanPasteText(text, generic, 0));
        EXPECT_FALSE(PasteText(text, generic, 0));
    }
}

TEST_F(ElementClipboard, CanPasteElementNumbersAndProducts)
{
    VOICEDATA_EKB_LEGACY source(factory);
    AddWaveform(source, 3, "W3");
    AddElement(source, 0, "own", 3);
    AddElement(source, 1, "preset", -1);
    ElementClipboardPlayPreset(source, 1, "PX");
    const std::string own = Copied(source, 0);
    const std::string preset = Copied(source, 1);

    VOICEDATA_EKB_LEGACY target(factory);
    AddWaveform(target, 0, "T0");
    AddElement(target, 0, "T0", 0);

    struct Case {
        const char *name;
        const std::string &text;
        std::int32_t element;
        const char *product;
        bool expected;
    };
    const Case cases[] = {
        {"highest element number", own, 65534, "", true},
        {"element number above the range", own, 65535, "", false},
        {"negative element number", own, -1, "", false},
        {"element the target lacks", own, 9, "", true},
        {"own waveform, any product", own, 0, "PY", true},
        {"preset, empty product", preset, 0, "", true},
        {"preset, its product", preset, 0, "PX", true},
        {"preset, another product", preset, 0, "PY", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CanPasteText(c.text, target, c.element, c.product), c.expected);
    }
    // A refused paste changes nothing.
    const std::string before = ElementClipboardVoiceFile(target);
    EXPECT_FALSE(PasteText(preset, target, 0, "PY"));
    EXPECT_FALSE(PasteText(own, target, 65535));
    EXPECT_EQ(ElementClipboardVoiceFile(target), before);
}

// Where the pasted element's waveform goes, and what becomes of the old
// element's own waveform. The target: element 0 plays waveform 0, element
// 1 a preset waveform, element 3 waveform 7, element 4 waveform 2; the
// lowest free waveform number is 1. The clipboard element plays its own
// waveform 9 ("C9") or a preset waveform.
TEST_F(ElementClipboard, PasteGivesTheElementAWaveformOfItsOwn)
{
    enum class SHARE { NONE, ELEMENT, BANK };
    struct Case {
        const char *name;
        bool clipPreset;
        std::int32_t element;
        SHARE share;
        std::int32_t expectedWaveform;  // -1: plays a preset waveform
        const char *expectedWaveforms;
    };
    const Case cases[] = {
        {"own over own waveform 7", false, 3, SHARE::NONE, 7, "0:T0 2:T2 7:C9"},
        {"own over a preset element", false, 1, SHARE::NONE, 1, "0:T0 1:C9 2:T2 7:T7"},
        {"own into a new element number", false, 9, SHARE::NONE, 1, "0:T0 1:C9 2:T2 7:T7"},
        {"preset over own waveform 7", true, 3, SHARE::NONE, -1, "0:T0 2:T2"},
        {"own over waveform 7 another element plays", false, 3, SHARE::ELEMENT, 1, "0:T0 1:C9 2:T2 7:T7"},
        {"own over waveform 7 a bank plays", false, 3, SHARE::BANK, 1, "0:T0 1:C9 2:T2 7:T7"},
        {"preset over waveform 7 another element plays", true, 3, SHARE::ELEMENT, -1, "0:T0 2:T2 7:T7"},
        {"preset over waveform 7 a bank plays", true, 3, SHARE::BANK, -1, "0:T0 2:T2 7:T7"},
    };

    VOICEDATA_EKB_LEGACY source(factory);
    AddWaveform(source, 9, "C9");
    AddElement(source, 4, "CLIP", 9);
    AddElement(source, 5, "CLIP", -1);
    ElementClipboardPlayPreset(source, 5, "PX");
    const std::string own = Copied(source, 4);
    const std::string preset = Copied(source, 5);

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VOICEDATA_EKB_LEGACY target(factory);
        for (std::uint32_t w : {0u, 2u, 7u})
            AddWaveform(target, w, "T" + std::to_string(w));
        AddElement(target, 0, "T0", 0);
        AddElement(target, 1, "preset", -1);
        ElementClipboardPlayPreset(target, 1, "PX");
        AddElement(target, 3, "T7", 7);
        AddElement(target, 4, "T2", 2);
        if (c.share == SHARE::ELEMENT) {
            AddElement(target, 5, "also T7", 7);
        } else if (c.share == SHARE::BANK) {
            ASSERT_TRUE(target.GetpVcCmn()->CreateElementBank(0, 2));
            target.CreateBankOscBlock(0, 2);
            ASSERT_TRUE(target.SetWaveformNumBankOscBlock(0, 2, 7));
        }

        ASSERT_TRUE(PasteText(c.clipPreset ? preset : own, target, c.element));
        EXPECT_EQ(ElementName(target, c.element), "CLIP");
        EXPECT_EQ(target.GetpVcCmn()->GetpVcElm(c.element)->GetData().number,
                  static_cast<std::uint32_t>(c.element));
        if (c.expectedWaveform < 0) {
            EXPECT_EQ(target.GetWaveformTypeElementOscBlock(c.element, "PX"), 1);
        } else {
            EXPECT_EQ(target.GetWaveformTypeElementOscBlock(c.element, ""), 0);
            EXPECT_EQ(target.GetWaveformNumElementOscBlock(c.element), c.expectedWaveform);
        }
        EXPECT_EQ(WaveformList(target), c.expectedWaveforms);
        // The other elements keep what they played.
        EXPECT_EQ(target.GetWaveformNumElementOscBlock(0), 0);
        if (c.element != 4) {
            EXPECT_EQ(target.GetWaveformNumElementOscBlock(4), 2);
        }
        if (c.share == SHARE::BANK) {
            EXPECT_EQ(target.GetWaveformNumBankOscBlock(0, 2), 7);
        }
        // The pasted waveform is a whole copy, key banks included.
        if (c.expectedWaveform >= 0) {
            EXPECT_TRUE(target.GetpWvfm(static_cast<std::uint32_t>(c.expectedWaveform))->HasKeybank(0));
        }
    }
}

// A bank of the copied element that plays the element's own waveform plays
// the pasted copy of it.
TEST_F(ElementClipboard, PastedBanksFollowTheElementsWaveform)
{
    VOICEDATA_EKB_LEGACY source(factory);
    AddWaveform(source, 9, "C9");
    AddElement(source, 0, "CLIP", 9);
    ASSERT_TRUE(source.GetpVcCmn()->CreateElementBank(0, 4));
    source.CreateBankOscBlock(0, 4);
    ASSERT_TRUE(source.SetWaveformNumBankOscBlock(0, 4, 9));
    const std::string text = Copied(source, 0);

    VOICEDATA_EKB_LEGACY target(factory);
    AddWaveform(target, 0, "T0");
    AddElement(target, 0, "T0", 0);
    AddElement(target, 1, "T0 too", 0);
    ASSERT_TRUE(PasteText(text, target, 0));
    EXPECT_EQ(WaveformList(target), "0:T0 1:C9");
    EXPECT_EQ(target.GetWaveformNumElementOscBlock(0), 1);
    EXPECT_EQ(target.GetWaveformNumBankOscBlock(0, 4), 1);
}

// Clearing leaves an empty element under the same number playing an empty
// waveform of its own; a waveform another oscillator plays is spared.
TEST_F(ElementClipboard, DeleteClearsTheElementAndGivesItAnEmptyWaveform)
{
    enum class PLAYS { OWN_4, PRESET, OWN_4_SHARED, OWN_MISSING_6 };
    struct Case {
        const char *name;
        PLAYS plays;
        std::int32_t expectedWaveform;
        const char *expectedWaveforms;
    };
    const Case cases[] = {
        {"own waveform 4", PLAYS::OWN_4, 4, "0:W0 1:W1 4:"},
        {"preset waveform", PLAYS::PRESET, 2, "0:W0 1:W1 2: 4:W4"},
        {"own waveform 4 another element plays", PLAYS::OWN_4_SHARED, 2, "0:W0 1:W1 2: 4:W4"},
        {"own waveform 6 the voice lacks", PLAYS::OWN_MISSING_6, 6, "0:W0 1:W1 4:W4 6:"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VOICEDATA_EKB_LEGACY voice(factory);
        for (std::uint32_t w : {0u, 1u, 4u})
            AddWaveform(voice, w, "W" + std::to_string(w));
        AddElement(voice, 0, "E0", 0);
        AddElement(voice, 1, "E1", 1);
        AddElement(voice, 3, "E3", c.plays == PLAYS::OWN_MISSING_6 ? 6 : 4);
        if (c.plays == PLAYS::PRESET)
            ElementClipboardPlayPreset(voice, 3, "PX");
        if (c.plays == PLAYS::OWN_4_SHARED)
            AddElement(voice, 5, "E5", 4);
        voice.ElementAmpBlock(3).volume = -12.0;
        ASSERT_TRUE(voice.GetpVcCmn()->CreateElementBank(3, 1));

        ASSERT_TRUE(ELEMENTEDIT::Delete(voice, 3));
        const VOICE_ELEMENT *cleared = voice.GetpVcCmn()->GetpVcElm(3);
        EXPECT_TRUE(cleared->GetData().name.empty());
        EXPECT_EQ(cleared->GetData().number, 3u);
        EXPECT_FALSE(cleared->HasElementBank(1));
        EXPECT_EQ(voice.ElementAmpBlock(3).volume, UVF_AMPLITUDE_BLOCK_EKB_LEGACY().volume);
        EXPECT_EQ(voice.GetWaveformTypeElementOscBlock(3, ""), 0);
        EXPECT_EQ(voice.GetWaveformNumElementOscBlock(3), c.expectedWaveform);
        EXPECT_EQ(WaveformList(voice), c.expectedWaveforms);
        EXPECT_TRUE(voice.GetpWvfm(static_cast<std::uint32_t>(c.expectedWaveform))->Keybanks().empty());
        EXPECT_EQ(voice.GetWaveformNumElementOscBlock(0), 0);
        EXPECT_EQ(voice.GetWaveformNumElementOscBlock(1), 1);
    }
}

TEST_F(ElementClipboard, DeleteOfAMissingElementChangesNothing)
{
    VOICEDATA_EKB_LEGACY voice(factory);
    AddWaveform(voice, 0, "W0");
    AddElement(voice, 0, "E0", 0);
    const std::string before = ElementClipboardVoiceFile(voice);
    EXPECT_FALSE(ELEMENTEDIT::Delete(voice, 1));
    EXPECT_FALSE(ELEMENTEDIT::Delete(voice, -1));
    EXPECT_FALSE(ELEMENTEDIT::Delete(voice, 65535));
    EXPECT_EQ(ElementClipboardVoiceFile(voice), before);

    VOICEDATA_EKB_LEGACY empty(factory);
    EXPECT_FALSE(ELEMENTEDIT::Delete(empty, 0));
    EXPECT_FALSE(empty.HasVoiceCommon());
    EXPECT_TRUE(empty.Waveforms().empty());
}

// Clipboard text that does not read as a pastable voice is refused by both
// CanPaste and Paste; the target stays as it was and every stream the
// reading took is handed back.
TEST_F(ElementClipboard, BadClipboardTextIsRefused)
{
    VOICEDATA_TEST source(factory);
    AddWaveform(source, 9, "C9");
    AddElement(source, 4, "CLIP", 9);
    const std::string good = Copied(source, 4);
    auto replaced = [&good](const std::string &from, const std::string &to) {
        std::string text = good;
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from << " in " << good;
        if (at != std::string::npos)
            text.replace(at, from.size(), to);
        return text;
    };

    VOICEDATA_TEST noElement(factory);
    noElement.CreateVoiceCommon();
    VOICEDATA_TEST ownWaveformMissing(factory);
    AddElement(ownWaveformMissing, 0, "lost", 3);

    struct Case {
        const char *name;
        std::string text;
    };
    const Case cases[] = {
        {"empty", ""},
        {"not XML", "voiceData, but not as XML"},
        {"no voiceData element", "<?xml version=\"1.0\"?><other/>"},
        {"truncated in the middle", good.substr(0, good.size() / 2)},
        {"truncated before the end tag", good.substr(0, good.rfind("</"))},
        {"non-numeric element number", replaced("number=\"4\"", "number=\"four\"")},
        {"element number out of range", replaced("number=\"4\"", "number=\"99999999999\"")},
        {"non-numeric waveform number", replaced("<waveformNum>9</waveformNum>", "<waveformNum>x9</waveformNum>")},
        {"waveform number out of range", replaced("<waveform number=\"9\"", "<waveform number=\"4294967296\"")},
        {"unregistered voice type", replaced(TEST_TYPE_TEXT, "uvf:VOICE_COMMON_UNKNOWN")},
        {"voice common without element", ElementClipboardVoiceFile(noElement)},
        {"own waveform not carried", ElementClipboardVoiceFile(ownWaveformMissing)},
    };

    VOICEDATA_TEST target(factory);
    AddWaveform(target, 0, "T0");
    AddElement(target, 0, "T0", 0);
    const std::string before = ElementClipboardVoiceFile(target);
    ASSERT_TRUE(CanPasteText(good, target, 0));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(CanPasteText(c.text, target, 0));
        EXPECT_FALSE(PasteText(c.text, target, 0));
        EXPECT_EQ(ElementClipboardVoiceFile(target), before);
        EXPECT_EQ(factory.openCount(), 0u);
    }
}

// Errors of the target's own operations pass on, and leave it unchanged.
TEST_F(ElementClipboard, TargetErrorsPassOn)
{
    VOICEDATA_TEST source(factory);
    AddWaveform(source, 9, "C9");
    AddElement(source, 4, "CLIP", 9);
    const std::string text = Copied(source, 4);

    VOICEDATA_TEST noCommon(factory);
    EXPECT_EQ(CodeOf([&] { PasteText(text, noCommon, 0); }), NOT_EXIST);
    EXPECT_FALSE(noCommon.HasVoiceCommon());
    EXPECT_TRUE(noCommon.Waveforms().empty());

    // Every waveform number in use, and element 0's waveform shared with
    // element 1: neither paste nor clear finds a number for a new waveform.
    VOICEDATA_TEST full(factory);
    for (std::uint32_t w = 0; w <= WAVEFORM::MAX_NUMBER; ++w)
        ASSERT_TRUE(full.CreateWaveform(w));
    AddElement(full, 0, "E0", 0);
    AddElement(full, 1, "E1", 0);
    EXPECT_EQ(CodeOf([&] { PasteText(text, full, 0); }), MAX_COUNT_OVER);
    EXPECT_EQ(CodeOf([&] { ELEMENTEDIT::Delete(full, 0); }), MAX_COUNT_OVER);
    EXPECT_EQ(ElementName(full, 0), "E0");
    EXPECT_EQ(full.GetWaveformNumElementOscBlock(0), 0);
    EXPECT_EQ(full.Waveforms().size(), WAVEFORM::MAX_NUMBER + 1u);
    EXPECT_EQ(factory.openCount(), 0u);

    // With the waveform its own, the number is reused: no new one is needed.
    AddElement(full, 2, "E2", 2);
    EXPECT_TRUE(PasteText(text, full, 2));
    EXPECT_EQ(full.GetWaveformNumElementOscBlock(2), 2);
    EXPECT_EQ(full.GetpWvfm(2)->GetData().name, "C9");
}

// An editable element travels with its edits, its original-element data and
// its banks: pasted into another editable voice it writes the same record.
TEST_F(ElementClipboard, EditableElementsTravelWithTheirEdits)
{
    using ELEMENT = VOICE_ELEMENT_EKB_LEGACY_EDITABLE;
    using TRG = UVF_TRIGGER_BLOCK_EKB_LEGACY;
    VOICEDATA_EKB_LEGACY_EDITABLE source(factory);
    AddWaveform(source, 0, "W0");
    AddElement(source, 0, "EDITED", 0);
    auto &element = dynamic_cast<ELEMENT &>(*source.GetpVcCmn()->GetpVcElm(0));
    element.GetData().BankEnable(BLOCK_KIND::TRG) = 1;
    for (unsigned slot : {0u, 1u}) {
        ASSERT_TRUE(element.CreateElementBank(slot));
        element.CreateBankTrgBlock(slot);
        element.GetpElmBnk(slot)->GetData().bankEnable = 1;
        element.GetpElmBnk(slot)->Composition().BlockRecord<TRG>(BLOCK_KIND::TRG).keyOnDelayTime =
            slot == 0 ? 100 : 300;
    }
    element.Clear();
    element.InitializeEditBlock();
    element.EditTrgBlock().keyOnDelayTime = 250;
    element.OriginalInfo().originalElementNum = 2;
    const std::string text = Copied(source, 0);
    EXPECT_NE(text.find("elementEditable"), std::string::npos);

    VOICEDATA_EKB_LEGACY_EDITABLE target(factory);
    AddWaveform(target, 0, "T0");
    AddElement(target, 3, "T0", 0);
    ASSERT_TRUE(PasteText(text, target, 3));
    auto *pasted = dynamic_cast<ELEMENT *>(target.GetpVcCmn()->GetpVcElm(3));
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->EditTrgBlock().keyOnDelayTime, 250);
    EXPECT_TRUE(pasted->OriginalInfo() == element.OriginalInfo());
    EXPECT_EQ(pasted->GetpElmBnk(0)->Composition().BlockRecord<TRG>(BLOCK_KIND::TRG).keyOnDelayTime, 100);
    EXPECT_EQ(pasted->GetpElmBnk(1)->Composition().BlockRecord<TRG>(BLOCK_KIND::TRG).keyOnDelayTime, 300);

    UVF_BINARY_SETTING setting;
    std::ostringstream expected;
    std::ostringstream written;
    pasted->GetData().number = 0;  // the record's number aside, the records agree
    ASSERT_GT(element.MakeBin(expected, setting), 0u);
    ASSERT_GT(pasted->MakeBin(written, setting), 0u);
    EXPECT_EQ(written.str(), expected.str());
}

// The waveform a bank's oscillator plays, which paste and clear look at.
TEST_F(ElementClipboard, BankOscillatorWaveformNumbers)
{
    VOICEDATA_EKB_LEGACY voice(factory);
    EXPECT_EQ(voice.GetWaveformNumBankOscBlock(0, 0), -1);
    EXPECT_FALSE(voice.SetWaveformNumBankOscBlock(0, 0, 3));
    EXPECT_FALSE(voice.HasVoiceCommon());

    AddElement(voice, 0, "E0", 0);
    EXPECT_EQ(voice.GetWaveformNumBankOscBlock(1, 0), -1);  // no such element
    EXPECT_EQ(voice.GetWaveformNumBankOscBlock(0, 0), -1);  // no such bank
    EXPECT_FALSE(voice.SetWaveformNumBankOscBlock(0, 0, 3));
    EXPECT_FALSE(voice.GetpVcCmn()->HasElementBank(0, 0));

    ASSERT_TRUE(voice.GetpVcCmn()->CreateElementBank(0, 0));
    voice.DeleteBankOscBlock(0, 0);
    EXPECT_FALSE(voice.SetWaveformNumBankOscBlock(0, 0, 3));  // no oscillator block
    EXPECT_EQ(voice.GetWaveformNumBankOscBlock(0, 0), -1);

    voice.CreateBankOscBlock(0, 0);
    ASSERT_TRUE(voice.SetWaveformNumBankOscBlock(0, 0, 3));
    EXPECT_EQ(voice.GetWaveformNumBankOscBlock(0, 0), 3);
    EXPECT_EQ(voice.GetWaveformNumElementOscBlock(0), 0);  // the element's own is apart
}
