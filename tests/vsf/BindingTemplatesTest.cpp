// The binding templates: typed getters and their failures, typed copies of
// elements and banks, and element assignment.

#include <gtest/gtest.h>

#include "vsf/support/ErrorCodes.h"
#include "vsf/support/MemoryStreamFactory.h"
#include "vsf/support/RecordingMessenger.h"
#include "vsf/support/TestVoiceType.h"
#include "vsf/support/TreeHelpers.h"

using namespace VSF;
using namespace VsfTest;

TEST(BindingTemplates, VoiceCommonGetters)
{
    RecordingMessenger messenger;
    MemoryStreamFactory factory;
    VOICEDATA_TEST voice(factory);
    const VOICEDATA_TEST &constant = voice;
    EXPECT_EQ(CodeOf([&] { constant.GetpVcCmn(); }), NOT_EXIST);
    EXPECT_TRUE(messenger.has(4, 0x10600, "Not exist."));
    voice.VoiceCommon().extra = 3;  // creates the common
    ASSERT_TRUE(voice.HasVoiceCommon());
    EXPECT_EQ(constant.VoiceCommon().extra, 3);
    EXPECT_FALSE(voice.CreateVoiceCommon());
}

TEST(BindingTemplates, ElementGetters)
{
    RecordingMessenger messenger;
    VOICE_COMMON_TEST common;
    const VOICE_COMMON_TEST &constant = common;
    EXPECT_EQ(CodeOf([&] { constant.GetpVcElm(5); }), NOT_EXIST);
    EXPECT_EQ(common.VoiceElementCount(), 0u);
    VOICE_ELEMENT_TEST *element = common.GetpVcElm(5);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->GetData().number, 5u);
    EXPECT_NO_THROW(common.GetpVcElm(65534));
    EXPECT_EQ(CodeOf([&] { common.GetpVcElm(65535); }), MAX_INDEX_OVER);
    EXPECT_EQ(CodeOf([&] { constant.GetpVcElm(65535); }), MAX_INDEX_OVER);
    EXPECT_EQ(common.VoiceElementCount(), 2u);

    EXPECT_NO_THROW(element->GetpElmBnk(254));
    EXPECT_EQ(CodeOf([&] { element->GetpElmBnk(255); }), MAX_INDEX_OVER);
    ELEMENT_BANK_TEST *bank = element->GetpElmBnk(7);
    EXPECT_EQ(bank->GetData().number, 7u);
    EXPECT_FALSE(common.CreateElementBank(70000, 1u));  // errors become false
    EXPECT_TRUE(common.CreateElementBank(5, 1u));
}

TEST(BindingTemplates, VoiceBlockAccessors)
{
    RecordingMessenger messenger;
    MemoryStreamFactory factory;
    VOICEDATA_TEST voice(factory);
    const VOICEDATA_TEST &constant = voice;
    EXPECT_EQ(CodeOf([&] { constant.ElementAmpBlock(0); }), NOT_EXIST);
    voice.ElementAmpBlock(2).value = 11;  // creates common, element and block
    EXPECT_EQ(constant.ElementAmpBlock(2).value, 11);
    voice.DeleteElementAmpBlock(2);
    EXPECT_EQ(constant.ElementAmpBlock(2).value, 0);  // made again, with defaults
    EXPECT_EQ(CodeOf([&] { voice.ElementOscBlock(70000); }), MAX_INDEX_OVER);
    EXPECT_EQ(CodeOf([&] { constant.ElementOscBlock(70000); }), MAX_INDEX_OVER);
    EXPECT_EQ(CodeOf([&] { constant.ElementOscBlock(3); }), NOT_EXIST);
    // The generic accessors see the same records.
    EXPECT_EQ(&static_cast<const VOICEDATA &>(voice).ElementAmpBlock(2),
              static_cast<const UVF_AMPLITUDE_BLOCK *>(&constant.ElementAmpBlock(2)));
}

TEST(BindingTemplates, ElementAssignmentCopiesRecordCompositionAndBanks)
{
    VOICE_ELEMENT_TEST source;
    source.GetData().name = "source";
    source.GetData().tag = 8;
    source.CreateElementBank(0u);
    source.CreateElementBank(7u);
    source.GetpElmBnk(7)->GetData().noteLimitHi = 50;
    source.DeleteFltBlock();

    VOICE_ELEMENT_TEST target;
    target.CreateElementBank(3u);
    target.CreateElementBank(7u);
    target = source;
    EXPECT_TRUE(target.GetData() == source.GetData());
    EXPECT_EQ(target.GetData().tag, 8);
    EXPECT_TRUE(target.HasElementBank(0));
    EXPECT_FALSE(target.HasElementBank(3));
    EXPECT_TRUE(*target.GetpElmBnk(7) == *source.GetpElmBnk(7));
    EXPECT_NE(target.GetpElmBnk(7), source.GetpElmBnk(7));
    EXPECT_TRUE(target.Composition() == source.Composition());
    const VOICE_ELEMENT_TEST &same = target;
    target = same;
    EXPECT_TRUE(target.HasElementBank(0));
}

TEST(BindingTemplates, CopyVoiceElement)
{
    VOICE_COMMON_TEST from, to;
    from.CreateVoiceElement(1);
    from.GetpVcElm(1)->GetData().name = "one";
    to.CreateVoiceElement(4);
    EXPECT_TRUE(to.CopyVoiceElement(to, 4, 4));
    EXPECT_FALSE(to.CopyVoiceElement(from, 2, 4));
    EXPECT_FALSE(to.CopyVoiceElement(from, 1, 65535));
    EXPECT_TRUE(to.HasVoiceElement(4));
    EXPECT_TRUE(to.CopyVoiceElement(from, 1, 4));
    EXPECT_EQ(to.GetpVcElm(4)->GetData().name, "one");
    EXPECT_EQ(to.GetpVcElm(4)->GetData().number, 4u);
    EXPECT_EQ(from.GetpVcElm(1)->GetData().number, 1u);
}

TEST(BindingTemplates, CopyElementBank)
{
    VOICE_ELEMENT_TEST from, to;
    from.CreateElementBank(2u);
    from.GetpElmBnk(2)->GetData().noteLimitLo = 30;
    to.CreateElementBank(5u);
    EXPECT_FALSE(to.CopyElementBank(from, 2, 255));
    EXPECT_FALSE(to.CopyElementBank(from, 3, 5));
    EXPECT_TRUE(to.CopyElementBank(from, 2, 5));
    EXPECT_EQ(to.GetpElmBnk(5)->GetData().noteLimitLo, 30);
    EXPECT_EQ(to.GetpElmBnk(5)->GetData().number, 5u);

    MemoryStreamFactory factory;
    VOICEDATA_TEST a(factory), b(factory);
    a.VoiceCommon();
    a.GetpVcCmn()->CreateVoiceElement(0);
    a.GetpVcCmn()->CreateElementBank(0, 1u);
    EXPECT_FALSE(b.CopyElementBank(a, 0, 1, 0, 1));  // b has no common
    b.VoiceCommon();
    EXPECT_FALSE(b.CopyElementBank(a, 0, 1, 0, 1));  // b has no element 0
    b.GetpVcCmn()->CreateVoiceElement(0);
    EXPECT_TRUE(b.CopyElementBank(a, 0, 1, 0, 1));
    EXPECT_TRUE(b.GetpVcCmn()->HasElementBank(0, 1));
    VOICEDATA generic(factory);
    EXPECT_FALSE(b.CopyVoiceElement(generic, 0, 1));
}
