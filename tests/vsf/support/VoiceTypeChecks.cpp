#include "vsf/support/VoiceTypeChecks.h"

#include <gtest/gtest.h>

#include <sstream>

#include "vsf/support/TreeHelpers.h"
#include "vsf/voice-base/vsf_factory.h"
#include "common/DynamicType.h"

using namespace VSF;

namespace VsfTest {

namespace {

int VoiceTypeChecksPick(std::mt19937 &random, int lo, int hi)
{
    return std::uniform_int_distribution<int>(lo, hi)(random);
}

}  // namespace

double SometimesFar(std::mt19937 &random, double usual, int oneIn)
{
    if (VoiceTypeChecksPick(random, 1, oneIn) != 1)
        return usual;
    static const double far[] = {2147483648.0, 9223372036854775808.0, 1e20, 1e300};
    const double value = far[VoiceTypeChecksPick(random, 0, 3)];
    return VoiceTypeChecksPick(random, 0, 1) ? value : -value;
}

void BuildRandomTree(VOICEDATA &voice, std::mt19937 &random, const TYPE_VALUES &typeValues, int maxElements,
                     const GENERIC_ELEMENT_VALUES &carried)
{
    ASSERT_TRUE(voice.HasVoiceCommon() || voice.CreateVoiceCommon());
    VOICE_COMMON &common = *voice.GetpVcCmn();
    const int count = VoiceTypeChecksPick(random, 1, maxElements);
    for (int i = 0; i < count; ++i) {
        const std::int32_t number = VoiceTypeChecksPick(random, 0, 3) == 0 ? VoiceTypeChecksPick(random, 0, 65534) : VoiceTypeChecksPick(random, 0, 20);
        VOICE_ELEMENT &element = *common.GetpVcElm(number);
        UVF_VOICE_ELEMENT &r = element.GetData();
        if (carried.name)
            r.name = "element " + std::to_string(number);
        if (carried.volume)
            r.volume = SometimesFar(random, -0.375 * VoiceTypeChecksPick(random, -4, 300));
        if (carried.pan)
            r.pan = SometimesFar(random, VoiceTypeChecksPick(random, -80, 80) / 64.0);
        if (carried.noteShift)
            r.noteShift = VoiceTypeChecksPick(random, -80, 80);
        if (carried.zone) {
            r.noteLimitHi = VoiceTypeChecksPick(random, 0, 127);  // the voice file holds note names
            r.noteLimitLo = VoiceTypeChecksPick(random, 0, 127);
            r.velocityLimitHi = static_cast<UVF_VELOCITY>(VoiceTypeChecksPick(random, 0, 255));
            r.velocityLimitLo = static_cast<UVF_VELOCITY>(VoiceTypeChecksPick(random, 0, 130));
        }
        if (carried.elementEnable)
            r.elementEnable = VoiceTypeChecksPick(random, 0, 5) != 0;
        if (carried.bankEnableFlags) {
            for (BLOCK_KIND kind : ALL_BLOCK_KINDS)
                r.BankEnable(kind) = VoiceTypeChecksPick(random, 0, 3) == 0;
        }
        const int banks = carried.banks ? VoiceTypeChecksPick(random, 0, 4) : 0;
        for (int b = 0; b < banks; ++b) {
            ELEMENT_BANK &bank = *element.GetpElmBnk(static_cast<unsigned>(VoiceTypeChecksPick(random, 0, 254)));
            bank.GetData().noteLimitHi = VoiceTypeChecksPick(random, 0, 127);
            bank.GetData().noteLimitLo = VoiceTypeChecksPick(random, 0, 127);
            bank.GetData().velocityLimitHi = static_cast<UVF_VELOCITY>(VoiceTypeChecksPick(random, 0, 127));
            bank.GetData().velocityLimitLo = static_cast<UVF_VELOCITY>(VoiceTypeChecksPick(random, 0, 127));
            bank.GetData().bankEnable = VoiceTypeChecksPick(random, 0, 4) != 0;
            for (BLOCK_KIND kind : ALL_BLOCK_KINDS) {
                if (kind != BLOCK_KIND::EQ && VoiceTypeChecksPick(random, 0, 2) == 0)
                    bank.CreateBlock(kind);
            }
        }
        for (BLOCK_KIND kind : ALL_BLOCK_KINDS) {
            if (kind == BLOCK_KIND::EQ ? !carried.elementEq : VoiceTypeChecksPick(random, 0, 4) == 0)
                element.DeleteBlock(kind);
        }
        if (typeValues)
            typeValues(element, random);
    }
}

std::string ExpectRecordSizeMatchesBytes(VOICEDATA &voice, const UVF_BINARY_SETTING &setting)
{
    const unsigned size = voice.GetBinByteSize(setting);
    std::ostringstream out;
    const unsigned written = voice.MakeBin(out, setting);
    EXPECT_EQ(size, written);
    EXPECT_EQ(out.str().size(), written);
    EXPECT_EQ(voice.GetBinByteSize(setting), size);  // sizing changes nothing that matters
    return out.str();
}

void ExpectKitRecordsAtEverySetting(VOICEDATA &kit, const RECORD_CHECK &also)
{
    bool writesAKey = false;  // a kit none of whose keys is to be written has no record
    for (const auto &entry : kit.GetpVcCmn()->VoiceElements())
        writesAKey = writesAKey || entry.second->NeedBinaryROMOut();
    for (int bin : {0, 2, 4, 5, 7}) {
        for (bool little : {false, true}) {
            for (const UVF_BINARY_VERSION &version : {UVF_BINARY_VERSION{0, 50}, UVF_BINARY_VERSION{1, 0},
                                                      UVF_BINARY_VERSION{1, 1}, UVF_BINARY_VERSION{1, 2}}) {
                UVF_BINARY_SETTING setting = Setting(little, version);
                setting.binType = static_cast<BIN_TYPE>(bin);
                const std::string record = ExpectRecordSizeMatchesBytes(kit, setting);
                EXPECT_EQ(record.empty(), !writesAKey) << bin;
                if (also)
                    also(setting, record);
            }
        }
    }
}

void ExpectTreesEqual(const VOICEDATA &a, const VOICEDATA &b)
{
    ASSERT_EQ(a.HasVoiceCommon(), b.HasVoiceCommon());
    if (!a.HasVoiceCommon())
        return;
    const VOICE_COMMON &ca = *a.GetpVcCmn();
    const VOICE_COMMON &cb = *b.GetpVcCmn();
    EXPECT_TRUE(ca.GetData() == cb.GetData());
    ASSERT_EQ(ca.VoiceElementCount(), cb.VoiceElementCount());
    for (const auto &entry : ca.VoiceElements()) {
        ASSERT_TRUE(cb.HasVoiceElement(entry.first)) << entry.first;
        const VOICE_ELEMENT &ea = *entry.second;
        const VOICE_ELEMENT &eb = *cb.GetpVcElm(entry.first);
        EXPECT_TRUE(ea.GetData() == eb.GetData()) << entry.first;
        EXPECT_TRUE(ea.Composition() == eb.Composition()) << entry.first;
        for (unsigned i = 0; i < VOICE_ELEMENT::BANK_SLOTS; ++i) {
            ASSERT_EQ(ea.HasElementBank(i), eb.HasElementBank(i)) << entry.first << "/" << i;
            if (ea.HasElementBank(i)) {
                EXPECT_TRUE(ea.GetpElmBnk(i)->GetData() == eb.GetpElmBnk(i)->GetData());
                EXPECT_TRUE(ea.GetpElmBnk(i)->Composition() == eb.GetpElmBnk(i)->Composition());
            }
        }
    }
}

void ExpectRoundTrip(VOICEDATA &voice, IOSTREAM_FACTORY &factory)
{
    std::ostringstream file;
    voice.Output(file);
    std::istringstream in(file.str());
    std::unique_ptr<VOICEDATA> read = FACTORY::CreateVoiceData(in, factory, "");
    ASSERT_NE(read, nullptr) << file.str();
    EXPECT_EQ(TestSupport::dynamicType(*read), typeid(voice));
    ExpectTreesEqual(voice, *read);
    std::ostringstream again;
    read->Output(again);
    EXPECT_EQ(again.str(), file.str());
    for (bool little : {false, true}) {
        UVF_BINARY_SETTING setting;
        setting.endian = little ? ENDIAN_LITTLE : ENDIAN_BIG;
        EXPECT_EQ(ExpectRecordSizeMatchesBytes(voice, setting), ExpectRecordSizeMatchesBytes(*read, setting));
    }
}

}  // namespace VsfTest
