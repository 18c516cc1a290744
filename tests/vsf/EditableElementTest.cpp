// Editable keyboard-legacy elements: edit blocks from the banks' means, edits
// carried into the record only, the voice file keeping the banks' values,
// "elementEditable" read back, banks gone after set-up.
#include "vsf/voice-derived/ekb-legacy/vsf_vce_elm_ekb_legacy_editable.h"

#include "support/NodeXml.h"
#include "support/XmlText.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using namespace VSF;

namespace {

using ELEMENT = VOICE_ELEMENT_EKB_LEGACY_EDITABLE;
using EDITABLEELEMENT_TRG = UVF_TRIGGER_BLOCK_EKB_LEGACY;

EDITABLEELEMENT_TRG &EditableElementBankTrigger(ELEMENT &element, unsigned slot)
{
    return element.GetpElmBnk(slot)->Composition().BlockRecord<EDITABLEELEMENT_TRG>(BLOCK_KIND::TRG);
}

// An element with trigger banks at slots 0 and 1 holding the given delays.
void MakeBanks(ELEMENT &element, int first, int second)
{
    element.GetData().BankEnable(BLOCK_KIND::TRG) = 1;
    for (unsigned slot : {0u, 1u}) {
        ASSERT_TRUE(element.CreateElementBank(slot));
        element.CreateBankTrgBlock(slot);
        element.GetpElmBnk(slot)->GetData().bankEnable = 1;
    }
    EditableElementBankTrigger(element, 0).keyOnDelayTime = first;
    EditableElementBankTrigger(element, 1).keyOnDelayTime = second;
    element.Clear();  // as when read from a file without edit blocks
    element.InitializeEditBlock();
}

std::string EditableElementRecord(ELEMENT &element)
{
    std::ostringstream out;
    UVF_BINARY_SETTING setting;
    element.MakeBin(out, setting);
    return out.str();
}

}  // namespace

TEST(EditableElement, EditsReachTheRecordOnlyAndTheBanksKeepTheirValues)
{
    ELEMENT element;
    MakeBanks(element, 100, 300);
    EXPECT_EQ(element.EditTrgBlock().keyOnDelayTime, 200);  // the banks' mean
    const std::string unedited = EditableElementRecord(element);

    element.EditTrgBlock().keyOnDelayTime = 250;
    const std::string first = EditableElementRecord(element);
    EXPECT_EQ(first, EditableElementRecord(element));  // two records in a row are identical
    EXPECT_NE(first, unedited);
    EXPECT_EQ(EditableElementBankTrigger(element, 0).keyOnDelayTime, 100);
    EXPECT_EQ(EditableElementBankTrigger(element, 1).keyOnDelayTime, 300);
    EXPECT_FALSE(element.Applied());

    // While applied, the banks carry base + offset; the voice file does not.
    element.ApplyEditBlock();
    EXPECT_EQ(EditableElementBankTrigger(element, 0).keyOnDelayTime, 150);
    EXPECT_EQ(EditableElementBankTrigger(element, 1).keyOnDelayTime, 350);
    element.MakeUVF();
    EXPECT_EQ(EditableElementBankTrigger(element, 0).keyOnDelayTime, 100);
    EXPECT_EQ(EditableElementBankTrigger(element, 1).keyOnDelayTime, 300);
}

TEST(EditableElement, EditBlocksFollowTheBankEnableFlags)
{
    ELEMENT element;
    element.GetData().BankEnable(BLOCK_KIND::OSC) = 1;
    element.GetData().BankEnable(BLOCK_KIND::PIT) = 1;
    element.InitializeEditBlock();
    EXPECT_EQ(&element.EditOscBlock(), &element.Composition().BlockRecord<UVF_OSCILLATOR_BLOCK_EKB_LEGACY>(BLOCK_KIND::OSC));
    EXPECT_EQ(&element.EditPitBlock(),
              &element.EditComposition().BlockRecord<UVF_PITCH_BLOCK_EKB_LEGACY>(BLOCK_KIND::PIT));
    EXPECT_EQ(&element.EditPanBlock(), &element.Composition().BlockRecord<UVF_PAN_BLOCK_EKB_LEGACY>(BLOCK_KIND::PAN));
    // A banked kind without banks: its edit block holds zeros, applying changes nothing.
    EXPECT_EQ(element.EditPitBlock().tuneCoarse, 0);
    element.ApplyEditBlock();
    element.Restore();
}

TEST(EditableElement, ElementEditableIsLastAndReadsBack)
{
    ELEMENT element;
    MakeBanks(element, 100, 300);
    element.EditTrgBlock().keyOnDelayTime = 250;
    element.OriginalInfo().originalProduct = "Model X";
    element.OriginalInfo().originalMsb = 104;
    element.OriginalInfo().originalElementNum = -3;
    DOM_DOCUMENT document = element.MakeUVF();
    DOM_ELEMENT root = document.FirstChildElement();
    const auto children = VsfTest::childrenOf(root);
    ASSERT_FALSE(children.empty());
    EXPECT_EQ(children.back().first, "elementEditable");
    const std::string text = "<uvf:voiceData xmlns:uvf=\"u\" xmlns:xsi=\"x\">" + element.GetText(0) + "</uvf:voiceData>";

    ELEMENT read;
    ASSERT_TRUE(VsfTest::loadNode(read, text, "voiceElement"));
    EXPECT_EQ(read.EditTrgBlock().keyOnDelayTime, 250);
    EXPECT_EQ(EditableElementBankTrigger(read, 0).keyOnDelayTime, 100);
    EXPECT_EQ(EditableElementBankTrigger(read, 1).keyOnDelayTime, 300);
    EXPECT_EQ(read.OriginalInfo().originalProduct, "Model X");
    EXPECT_EQ(read.OriginalInfo().originalMsb, 104);
    EXPECT_TRUE(read.OriginalInfo() == element.OriginalInfo());
    EXPECT_EQ(read.OriginalInfo().originalElementNum, -3);
    EXPECT_EQ(EditableElementRecord(read), EditableElementRecord(element));
}

TEST(EditableElement, OriginReadingAndEquality)
{
    struct Case {
        const char *child;
        int msb;
        std::string product;
    } cases[] = {
        {"<originalMsb>300</originalMsb>", 44, ""},
        {"<originalMsb>-1</originalMsb>", 255, ""},
        {"<unknown>7</unknown><originalProduct> P </originalProduct>", 0, "P"},
    };
    for (const auto &c : cases) {
        ELEMENT element;
        const std::string xml = std::string("<voiceElement number=\"0\"><elementEditable>") + c.child +
                                "</elementEditable></voiceElement>";
        ASSERT_TRUE(VsfTest::loadNode(element, xml, "voiceElement")) << c.child;
        EXPECT_EQ(element.OriginalInfo().originalMsb, c.msb) << c.child;
        EXPECT_EQ(element.OriginalInfo().originalProduct, c.product) << c.child;
    }
    UVF_ELEMENT_EDITABLE a, b;
    a.originalProduct = "model";
    b.originalProduct = "Model";
    EXPECT_FALSE(a == b);
    b.originalProduct = "model";
    EXPECT_TRUE(a == b);
}

TEST(EditableElement, CopiesWorkOnTheirOwnBanks)
{
    ELEMENT element;
    MakeBanks(element, 100, 300);
    element.EditTrgBlock().keyOnDelayTime = 250;
    std::unique_ptr<ELEMENT> copy(element.Clone());
    EXPECT_EQ(copy->EditTrgBlock().keyOnDelayTime, 250);
    copy->ApplyEditBlock();
    EXPECT_EQ(EditableElementBankTrigger(*copy, 0).keyOnDelayTime, 150);
    EXPECT_EQ(EditableElementBankTrigger(element, 0).keyOnDelayTime, 100);
    copy->Restore();
    EXPECT_EQ(EditableElementRecord(*copy), EditableElementRecord(element));
}

TEST(EditableElement, BanksDeletedOrReplacedAfterSetUpAreLeftAlone)
{
    ELEMENT element;
    element.GetData().BankEnable(BLOCK_KIND::TRG) = 1;
    for (unsigned slot : {0u, 1u, 2u}) {
        ASSERT_TRUE(element.CreateElementBank(slot));
        element.CreateBankTrgBlock(slot);
        element.GetpElmBnk(slot)->GetData().bankEnable = 1;
        EditableElementBankTrigger(element, slot).keyOnDelayTime = static_cast<int>(100 + 200 * slot);
    }
    element.Clear();
    element.InitializeEditBlock();  // mean 300
    element.EditTrgBlock().keyOnDelayTime = 350;

    element.DeleteElementBank(1);
    element.DeleteBankTrgBlock(2);
    element.CreateBankTrgBlock(2);
    EditableElementBankTrigger(element, 2).keyOnDelayTime = 7;

    element.ApplyEditBlock();
    EXPECT_EQ(EditableElementBankTrigger(element, 0).keyOnDelayTime, 150);
    EXPECT_EQ(EditableElementBankTrigger(element, 2).keyOnDelayTime, 7);
    element.Restore();
    EXPECT_EQ(EditableElementBankTrigger(element, 0).keyOnDelayTime, 100);
    EXPECT_FALSE(EditableElementRecord(element).empty());
}
