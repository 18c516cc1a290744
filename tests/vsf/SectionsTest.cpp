// The information, voice-set, effect-set and insertion-effect sections:
// their voice-file forms, lenient number reading, failures and equality.

#include "vsf/support/NodeXml.h"
#include "vsf/support/RecordingMessenger.h"
#include "vsf/voice-base/vsf_efct.h"
#include "vsf/voice-base/vsf_info.h"
#include "vsf/voice-base/vsf_vceset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <stdexcept>

using namespace VSF;
using VsfTest::childrenOf;
using VsfTest::childText;
using VsfTest::loadNode;
using VsfTest::RecordingMessenger;

namespace {

UVF_VERSION version(unsigned major, unsigned minor)
{
    UVF_VERSION v;
    v.major = static_cast<std::uint16_t>(major);
    v.minor = static_cast<std::uint16_t>(minor);
    return v;
}

std::string wrap(const std::string &element, const std::string &content)
{
    return "<?xml version=\"1.0\"?><" + element + ">" + content + "</" + element + ">";
}

}  // namespace

// ---------------------------------------------------------------------------
// Information

TEST(InformationSection, NewSectionWritesTwentyChildrenInOrder)
{
    INFORMATION info;
    const auto children = childrenOf(info.MakeUVF().FirstChildElement());
    const std::vector<std::string> names = {
        "modelName", "voiceID", "voiceName", "voiceMsb", "voiceLsb", "voicePcNum", "status",
        "midiFormat", "voiceCategory", "creator", "createdDate", "lastEditor", "lastEditedDate",
        "voiceInformationText", "icon", "voiceDemo", "voicePrefixID", "displayOrder", "createdOnKt",
        "originalFormat"};
    ASSERT_EQ(children.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(children[i].first, names[i]);
    EXPECT_EQ(childText(info.MakeUVF().FirstChildElement(), "voiceID"), "0");
    EXPECT_EQ(childText(info.MakeUVF().FirstChildElement(), "createdOnKt"), "OFF");
    EXPECT_EQ(childrenOf(info.MakeUVF().FirstChildElement().FirstChildElement("voiceInformationText")).size(), 6u);

    std::ostringstream out;
    EXPECT_EQ(info.MakeBin(out, UVF_BINARY_SETTING()), 0u);
    EXPECT_TRUE(out.str().empty());
}

TEST(InformationSection, RoundTripsEveryField)
{
    INFORMATION info;
    UVF_INFORMATION &r = info.GetData();
    r.applicationInfo = "app";
    r.modelName = "Arvena";
    r.voiceID = -7;
    r.voiceName = "Grand  Piano";
    r.voiceMsb = 200;
    r.voicePcNum = 5;
    r.creator = "me";
    r.voiceInformationText.jp = "\xE3\x83\x94";
    r.voiceInformationText.de = "Klavier";
    r.voiceDemo.SetText("not base64 !");
    r.displayOrder = 3;
    r.createdOnKt = 1;
    r.originalFormat = "fmt";

    const DOM_ELEMENT root = info.MakeUVF().FirstChildElement();
    EXPECT_EQ(root.FirstChildElement().TagName(), "applicationInfo");
    INFORMATION back;
    ASSERT_TRUE(loadNode(back, "<?xml version=\"1.0\"?>" + info.GetText(-1), "information"));
    EXPECT_TRUE(back.GetData() == r);
}

TEST(InformationSection, NumbersAreReadLeniently)
{
    INFORMATION info;
    ASSERT_TRUE(loadNode(info,
                         wrap("information", "<voiceID> 42abc</voiceID><voiceMsb>300</voiceMsb>"
                                             "<voicePcNum>-1</voicePcNum><voiceName>  A b\n</voiceName>"
                                             "<createdOnKt>\n ON </createdOnKt><unknown><x>1</x></unknown>"
                                             "<icon>i</icon>"),
                         "information"));
    const UVF_INFORMATION &r = info.GetData();
    EXPECT_EQ(r.voiceID, 42);
    EXPECT_EQ(r.voiceMsb, 44);
    EXPECT_EQ(r.voicePcNum, 255);
    EXPECT_EQ(r.voiceName, "A b");
    EXPECT_NE(r.createdOnKt, 0);
    EXPECT_EQ(r.icon, "i");
    EXPECT_EQ(childText(info.MakeUVF().FirstChildElement(), "voiceMsb"), "44");
}

TEST(InformationSection, BadNumbersAreReportedAndThrownOn)
{
    struct Case {
        const char *text;
        bool outOfRange;
    };
    for (const Case &c : {Case{"abc", false}, Case{"", false}, Case{"99999999999", true}}) {
        RecordingMessenger log;
        INFORMATION info;
        const std::string xml = wrap("information", std::string("<voiceName>n</voiceName><voiceID>") + c.text + "</voiceID>");
        if (c.outOfRange)
            EXPECT_THROW(loadNode(info, xml, "information"), std::out_of_range) << c.text;
        else
            EXPECT_THROW(loadNode(info, xml, "information"), std::invalid_argument) << c.text;
        EXPECT_TRUE(log.has(3, 0x10200, c.outOfRange ? "voiceID: Out of range." : "voiceID: Invalid value."));
        EXPECT_EQ(info.GetData().voiceName, "n");  // read before the failure
    }
}

TEST(InformationSection, OlderCreatorSpellingOnlyInOldFiles)
{
    struct Case {
        UVF_VERSION version;
        const char *xml;
        const char *creator;
    };
    const Case cases[] = {
        {version(1, 2), "<creater>old</creater>", "old"},
        {version(1, 3), "<creater>old</creater>", ""},
        {version(1, 10), "<creater>old</creater>", ""},
        {version(1, 2), "<creator>new</creator><creater>old</creater>", "old"},
        {version(1, 2), "<creater>old</creater><creator>new</creator>", "new"},
    };
    for (const Case &c : cases) {
        INFORMATION info;
        ASSERT_TRUE(loadNode(info, wrap("information", c.xml), "information", c.version));
        EXPECT_EQ(info.GetData().creator, c.creator) << c.xml;
    }
}

TEST(InformationSection, LanguageTexts)
{
    INFORMATION info;
    info.GetData().voiceInformationText.fr = "kept";
    ASSERT_TRUE(loadNode(info,
                         wrap("information", "<voiceInformationText><en> hi </en><xx>skip</xx></voiceInformationText>"
                                             "<icon>after</icon>"),
                         "information"));
    EXPECT_EQ(info.GetData().voiceInformationText.en, "hi");
    EXPECT_EQ(info.GetData().voiceInformationText.fr, "kept");
    EXPECT_EQ(info.GetData().icon, "after");

    INFORMATION empty;
    EXPECT_FALSE(loadNode(empty, wrap("information", "<voiceInformationText></voiceInformationText>"), "information"));
}

TEST(InformationSection, EqualityTakesApplicationDataAndExactType)
{
    UVF_INFORMATION a, b;
    EXPECT_TRUE(a == b);
    b.applicationData.text = "x";
    EXPECT_FALSE(a == b);

    struct Derived : UVF_INFORMATION {};
    Derived d;
    EXPECT_FALSE(a == d);
}

// ---------------------------------------------------------------------------
// Voice set

TEST(VoiceSetSection, DefaultsAreWrittenAsFiftyThreeChildren)
{
    VOICE_SET set;
    ASSERT_TRUE(loadNode(set, wrap("voiceSet", ""), "voiceSet"));
    const DOM_ELEMENT root = set.MakeUVF().FirstChildElement();
    const auto children = childrenOf(root);
    ASSERT_EQ(children.size(), 53u);
    EXPECT_EQ(children.front(), std::make_pair(std::string("volume"), std::string("100")));
    EXPECT_EQ(children.back(), std::make_pair(std::string("harmonyTouchLimit"), std::string("64")));
    EXPECT_EQ(childText(root, "inputVelocityLimiterLo"), "1");
    EXPECT_EQ(childText(root, "inputVelocityLimiterHi"), "127");
    EXPECT_EQ(childText(root, "eqLowFreq"), "12");
    EXPECT_EQ(childText(root, "eqHiFreq"), "54");
    EXPECT_EQ(childText(root, "portamentoSw"), "OFF");
    EXPECT_EQ(childText(root, "harmonyMsb"), "0");
    EXPECT_EQ(childText(root, "harmonyType"), "64");
}

TEST(VoiceSetSection, ValuesOlderSpellingsAndTruncation)
{
    VOICE_SET set;
    ASSERT_TRUE(loadNode(set,
                         wrap("voiceSet", "<touchSensDepth>10</touchSensDepth><touchSenseDepth>20</touchSenseDepth>"
                                          "<harmonyCodeNote>3</harmonyCodeNote><volume>300</volume>"
                                          "<chorus>plain text</chorus>"
                                          "<partOctaveLeft>-2</partOctaveLeft><partOctaveRight>300</partOctaveRight>"
                                          "<eqLowGain> 70dB</eqLowGain><eqHiGain>0x40</eqHiGain>"
                                          "<portamentoSw> ON\n</portamentoSw><monoPoly>-1</monoPoly>"),
                         "voiceSet"));
    const UVF_VOICE_SET &r = set.GetData();
    EXPECT_EQ(r.touchSensDepth, 20);
    EXPECT_EQ(r.harmonyChordNote, 3);
    EXPECT_EQ(r.volume, 44);
    EXPECT_EQ(r.partOctaveLeft, -2);
    EXPECT_EQ(r.partOctaveRight, 300);
    EXPECT_EQ(r.eqLowGain, 70);
    EXPECT_EQ(r.eqHiGain, 0);
    EXPECT_NE(r.portamentoSw, 0);
    EXPECT_EQ(r.monoPoly, 255);

    const DOM_ELEMENT root = set.MakeUVF().FirstChildElement();
    EXPECT_EQ(childText(root, "touchSensDepth"), "20");
    EXPECT_EQ(childText(root, "touchSenseDepth"), "<none>");
    EXPECT_EQ(childText(root, "harmonyChordNote"), "3");
    EXPECT_EQ(childText(root, "partOctaveLeft"), "-2");
    EXPECT_EQ(childText(root, "monoPoly"), "255");

    VOICE_SET back;
    ASSERT_TRUE(loadNode(back, "<?xml version=\"1.0\"?>" + set.GetText(-1), "voiceSet"));
    EXPECT_TRUE(back.GetData() == r);
}

TEST(VoiceSetSection, FlagTexts)
{
    for (auto [text, on] : {std::pair<const char *, bool>{"on", false}, {"1", false}, {"\n ON \n", true}, {"ON", true}}) {
        VOICE_SET set;
        ASSERT_TRUE(loadNode(set, wrap("voiceSet", std::string("<portamentoSw>") + text + "</portamentoSw>"), "voiceSet"));
        EXPECT_EQ(set.GetData().portamentoSw != 0, on) << text;
    }
}

TEST(VoiceSetSection, BadNumbersNameTheElementAsRead)
{
    struct Case {
        const char *xml;
        const char *message;
    };
    const Case cases[] = {
        {"<brightness>abc</brightness>", "brightness: Invalid value."},
        {"<brightness></brightness>", "brightness: Invalid value."},
        {"<vibratoDepth>99999999999</vibratoDepth>", "vibratoDepth: Out of range."},
        {"<touchSenseOffset>x</touchSenseOffset>", "touchSenseOffset: Invalid value."},
    };
    for (const Case &c : cases) {
        RecordingMessenger log;
        VOICE_SET set;
        EXPECT_ANY_THROW(loadNode(set, wrap("voiceSet", std::string("<volume>7</volume>") + c.xml), "voiceSet"));
        EXPECT_TRUE(log.has(3, 0x10300, c.message)) << c.xml;
        EXPECT_EQ(set.GetData().volume, 7);
        EXPECT_EQ(set.GetData().brightness, 64);
    }
}

TEST(VoiceSetSection, EqualityCopyAndSections)
{
    UVF_VOICE_SET a, b;
    a.portamentoSw = 1;
    b.portamentoSw = 2;
    EXPECT_TRUE(a == b);
    b.harmonyTouchLimit = 1;
    EXPECT_FALSE(a == b);

    VOICE_SET s;
    s.GetData().egDecay = 9;
    VOICE_SET copy(s);
    EXPECT_TRUE(copy.GetData() == s.GetData());
    EXPECT_TRUE(copy == s);
    copy.GetData().egDecay = 10;
    EXPECT_EQ(s.GetData().egDecay, 9);
    EXPECT_FALSE(copy == s);  // sections compare their records
}

// ---------------------------------------------------------------------------
// Effect set and insertion effect

TEST(EffectSetSection, EmptyElementGivesDefaultsAndTwelveChildren)
{
    EFFECT_SET set;
    ASSERT_TRUE(loadNode(set, wrap("effectSet", ""), "effectSet"));
    EXPECT_FALSE(set.HasInsertionEffect());
    const auto children = childrenOf(set.MakeUVF().FirstChildElement());
    ASSERT_EQ(children.size(), 12u);
    EXPECT_EQ(children[2], std::make_pair(std::string("dspOnOff"), std::string("OFF")));
    EXPECT_EQ(children[11], std::make_pair(std::string("specList"), std::string()));
}

TEST(EffectSetSection, ReadsValuesAndInsertionEffect)
{
    RecordingMessenger log;
    EFFECT_SET set;
    ASSERT_TRUE(loadNode(set,
                         wrap("effectSet", "<reverbSend>300</reverbSend><chorusSend>-1</chorusSend>"
                                           "<dspType>12abc</dspType><dspDepth> 7</dspDepth><dspOnOff>on</dspOnOff>"
                                           "<dspVariationOnOff> ON </dspVariationOnOff><other>t</other>"
                                           "<specList>\n  needsInsertionEffect \n</specList>"
                                           "<insertionEffect><typeMsb>1</typeMsb><prm3>0.5</prm3></insertionEffect>"
                                           "<insertionEffect><typeMsb>2</typeMsb><prm1>1e-7</prm1></insertionEffect>"),
                         "effectSet"));
    const UVF_EFFECT_SET &r = set.GetData();
    EXPECT_EQ(r.reverbSend, 44);
    EXPECT_EQ(r.chorusSend, 255);
    EXPECT_EQ(r.dspType, 12);
    EXPECT_EQ(r.dspDepth, 7);
    EXPECT_EQ(r.dspOnOff, 0);
    EXPECT_NE(r.dspVariationOnOff, 0);
    EXPECT_EQ(r.specList, "needsInsertionEffect");
    ASSERT_TRUE(set.HasInsertionEffect());
    // The second insertion effect replaced the first whole.
    EXPECT_EQ(set.InsertionEffect().typeMsb, 2);
    EXPECT_EQ(set.InsertionEffect().prm3, 0.0);
    EXPECT_TRUE(log.messages().empty());

    const DOM_ELEMENT root = set.MakeUVF().FirstChildElement();
    const DOM_ELEMENT ie = root.FirstChildElement("insertionEffect");
    ASSERT_FALSE(ie.IsNullNode());
    EXPECT_EQ(childrenOf(root).back().first, "insertionEffect");
    EXPECT_EQ(childrenOf(ie).size(), 18u);
    EXPECT_EQ(childText(ie, "prm1"), "0.000000");  // 1e-7 is rounded away

    EFFECT_SET back;
    ASSERT_TRUE(loadNode(back, "<?xml version=\"1.0\"?>" + set.GetText(-1), "effectSet"));
    EXPECT_EQ(back.InsertionEffect().prm1, 0.0);
    EXPECT_FALSE(back == set);  // 1e-7 did not survive the six decimals
    set.InsertionEffect().prm1 = 0.0;
    EXPECT_TRUE(back == set);
}

TEST(EffectSetSection, BadNumbersReportedWithTheirSectionsCode)
{
    struct Case {
        const char *xml;
        std::uint32_t code;
        const char *message;
    };
    const Case cases[] = {
        {"<dspDepth>abc</dspDepth>", 0x10400, "dspDepth: Invalid value."},
        {"<dspCategory>99999999999</dspCategory>", 0x10400, "dspCategory: Out of range."},
        {"<insertionEffect><prm1>x</prm1></insertionEffect>", 0x10500, "prm1: Invalid value."},
    };
    for (const Case &c : cases) {
        RecordingMessenger log;
        EFFECT_SET set;
        set.InsertionEffect().typeMsb = 9;
        EXPECT_ANY_THROW(loadNode(set, wrap("effectSet", c.xml), "effectSet"));
        ASSERT_EQ(log.messages().size(), 1u) << c.xml;  // reported once
        EXPECT_TRUE(log.has(3, c.code, c.message)) << c.xml;
        EXPECT_EQ(set.InsertionEffect().typeMsb, 9);  // kept what it had
    }
}

TEST(EffectSetSection, InsertionEffectAccess)
{
    RecordingMessenger log;
    EFFECT_SET set;
    const EFFECT_SET &constSet = set;
    EXPECT_THROW(
        {
            try {
                constSet.InsertionEffect();
            } catch (const std::domain_error &e) {
                EXPECT_STREQ(e.what(), "NULL POINTER ACCESS at InsertionEffect");
                throw;
            }
        },
        std::domain_error);
    EXPECT_TRUE(log.has(4, 0x10500, "Not exist."));

    EXPECT_TRUE(set.CreateInsertionEffect());
    set.InsertionEffect().prm16 = 3;
    EXPECT_FALSE(set.CreateInsertionEffect());
    EXPECT_EQ(constSet.InsertionEffect().prm16, 3);
    set.DeleteInsertionEffect();
    EXPECT_FALSE(set.HasInsertionEffect());
    set.InsertionEffect();
    EXPECT_TRUE(set.HasInsertionEffect());
    EXPECT_EQ(set.InsertionEffect().prm16, 0);

    EFFECT_SET empty;
    ASSERT_TRUE(loadNode(empty, wrap("effectSet", "<insertionEffect></insertionEffect>"), "effectSet"));
    EXPECT_TRUE(empty.HasInsertionEffect());
    EXPECT_TRUE(empty.InsertionEffect() == UVF_INSERTION_EFFECT());
}

TEST(EffectSetSection, CopyAndEquality)
{
    EFFECT_SET set;
    set.GetData().specList = "a,b";
    set.InsertionEffect().prm2 = 4;
    EFFECT_SET copy(set);
    ASSERT_TRUE(copy.HasInsertionEffect());
    EXPECT_TRUE(copy == set);
    copy.InsertionEffect().prm2 = 5;
    EXPECT_EQ(set.InsertionEffect().prm2, 4);
    EXPECT_FALSE(copy == set);
    EXPECT_FALSE(EFFECT_SET(EFFECT_SET()).HasInsertionEffect());

    UVF_EFFECT_SET a, b;
    a.dspOnOff = 1;
    b.dspOnOff = 2;
    EXPECT_TRUE(a == b);
    b.insertionEffectCopy.typeLsb = 1;
    EXPECT_FALSE(a == b);

    UVF_INSERTION_EFFECT nan;
    nan.prm7 = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(nan == nan);
    UVF_INSERTION_EFFECT zero, negativeZero;
    negativeZero.prm1 = -0.0;
    EXPECT_TRUE(zero == negativeZero);
    EXPECT_EQ(UVF_INSERTION_EFFECT::Parameter(0), nullptr);
    EXPECT_EQ(UVF_INSERTION_EFFECT::Parameter(16), &UVF_INSERTION_EFFECT::prm16);
}
