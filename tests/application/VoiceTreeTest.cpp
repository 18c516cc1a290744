// The parameter tree of an open voice: fixed rows of cells, tags, child lists
// that move on erase and share facades on copy, and the reading rules of the
// voice data model.
#include "application/parameters/VoiceTree.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace Application;

namespace {

namespace Id = Application::VsfParameterId;
using Traits = BasicParameterTraits<VSF::UVF_MIDI_VALUE, 0, 127, 0, Detail::ParameterTraits::LexicalStz<QString, int>,
                                    Detail::ParameterTraits::LexicalVlz<VSF::UVF_MIDI_VALUE, int>>;

std::shared_ptr<ParameterFacade> make(VSF::UVF_MIDI_VALUE &value)
{
    std::function<void(const VSF::UVF_MIDI_VALUE &)> none = [](const VSF::UVF_MIDI_VALUE &) {};
    return VoiceTraits::Factory::ParameterFactory<Traits>("P")(value, &none);
}

TEST(VoiceTree, NewTreeAndNewNodesAreEmpty)
{
    VoiceTree tree;
    EXPECT_EQ(tree.root.cellCount(), 49u);
    EXPECT_EQ(tree.elementNum(), 0u);
    EXPECT_TRUE(tree.parameter(static_cast<Id::VoiceCommon::Type>(48)).isEmpty());
    EXPECT_THROW(tree.parameter(static_cast<Id::VoiceCommon::Type>(49)), std::out_of_range);
    EXPECT_EQ(tree.root.tag().number, 0xFFFFFFFFu);

    tree.root.elements.insert();
    auto &element = tree.root.elements.at(0);
    EXPECT_EQ(element.cellCount(), 77u);
    EXPECT_EQ(element.tag().number, 0xFFFFFFFFu);
    EXPECT_FALSE(element.tag().name);
    EXPECT_EQ(tree.bankNum(0), 0u);
    for (int id = 0; id <= 76; ++id)
        EXPECT_TRUE(tree.parameter(0, static_cast<Id::Element::Type>(id)).isEmpty());
    EXPECT_THROW(tree.parameter(0, static_cast<Id::Element::Type>(77)), std::out_of_range);

    element.banks.insert();
    EXPECT_EQ(element.banks.at(0).cellCount(), 11u);
    EXPECT_THROW(tree.parameter(0, 0, static_cast<Id::Bank::Type>(11)), std::out_of_range);
}

TEST(VoiceTree, PositionsOutOfRangeReadAsEmpty)
{
    VoiceTree tree;
    for (int i = 0; i < 8; ++i)
        tree.root.elements.insert();
    EXPECT_TRUE(tree.parameter(8, static_cast<Id::Element::Type>(0)).isEmpty());
    EXPECT_TRUE(tree.parameter(0, 0, static_cast<Id::Bank::Type>(0)).isEmpty());
    EXPECT_EQ(tree.bankNum(0), 0u);
    EXPECT_EQ(tree.bankNum(8), 0u);
    EXPECT_TRUE(tree.name(0, 0).isEmpty());
    EXPECT_TRUE(tree.mute(8).isEmpty());
    EXPECT_FALSE(tree.mute(7).isEmpty());
}

TEST(VoiceTree, ErasingABankMovesTheLaterOnesDown)
{
    VoiceTree tree;
    tree.root.elements.insert();
    auto &banks = tree.root.elements.at(0).banks;
    VSF::UVF_MIDI_VALUE values[3] = {10, 11, 12};
    for (std::uint32_t k = 0; k < 3; ++k) {
        banks.insert();
        banks.at(k).tag().number = 100 + k;
        banks.at(k).cell(Id::Bank::First) = make(values[k]);
    }
    banks.erase(0);
    ASSERT_EQ(tree.bankNum(0), 2u);
    EXPECT_EQ(banks.at(0).tag().number, 101u);
    EXPECT_EQ(banks.at(1).tag().number, 102u);
    EXPECT_EQ(tree.parameter(0, 0, Id::Bank::First).value(), 11);
    EXPECT_EQ(tree.parameter(0, 1, Id::Bank::First).value(), 12);
}

TEST(VoiceTree, CopiesShareTheFacades)
{
    VoiceTree tree;
    tree.root.elements.insert();
    VSF::UVF_MIDI_VALUE value = 5;
    tree.root.elements.at(0).cell(3) = make(value);
    auto copy = tree.root.elements;
    copy.at(0).cell(3)->setValue(9);
    EXPECT_EQ(tree.parameter(0, static_cast<Id::Element::Type>(3)).value(), 9);
    EXPECT_EQ(copy.at(0).cell(3).get(), tree.root.elements.at(0).cell(3).get());
}

TEST(VoiceTree, MuteSwitchAndNameText)
{
    VoiceTree tree;
    tree.root.elements.insert();
    IParameterFacade &mute = tree.mute(0);
    EXPECT_EQ(&mute, &tree.mute(0)); // made once
    QSignalSpy changed(&mute, &IParameterFacade::valueChanged);
    mute.setValue(3);
    EXPECT_EQ(mute.value(), 1);
    EXPECT_EQ(mute.text(), QStringLiteral("true"));
    EXPECT_EQ(mute.toString(0), QStringLiteral("false"));
    EXPECT_EQ(changed.count(), 1);
    mute.setText(QStringLiteral("True"));
    EXPECT_EQ(mute.value(), 0);
    mute.setText(QStringLiteral("true"));
    EXPECT_EQ(mute.value(), 1);
    EXPECT_EQ(mute.max(), 1);

    tree.root.elements.at(0).banks.insert();
    IParameterFacade &name = tree.name(0, 0);
    EXPECT_TRUE(name.text().isEmpty());
    name.setText(QStringLiteral("C-2 - G8"));
    EXPECT_EQ(tree.name(0, 0).text(), QStringLiteral("C-2 - G8"));
    EXPECT_EQ(name.value(), 0);
}

TEST(VoiceTree, CloseEmptiesTheCommonCellsAndDropsTheElements)
{
    VoiceTree tree;
    VSF::UVF_MIDI_VALUE value = 1;
    tree.root.cell(0) = make(value);
    tree.root.elements.insert();
    tree.close();
    EXPECT_EQ(tree.elementNum(), 0u);
    EXPECT_EQ(tree.root.cellCount(), 49u);
    EXPECT_TRUE(tree.parameter(Id::VoiceCommon::First).isEmpty());
}

} // namespace
