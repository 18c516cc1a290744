// Preset voice records and folder nodes, and the catalogue answers of models
// without a catalogue.

#include "model-specs/ModelSpec.h"

#include <gtest/gtest.h>

using namespace Instrument::ModelSpec;

namespace {

// A small tree: root -> {"Piano" -> [grand, upright], "Strings" -> []}.
struct SmallTree {
    VoiceInfo grand{"Grand", "EKB_LEGACY/Piano/Grand.uvf", {{"Element #001[C-2:G8]", 0}, {"Element #002[C-2:G8]", 1}}};
    VoiceInfo upright{"Upright", "EKB_LEGACY/Piano/Upright.uvf", {{"Element #001[C-2:G8]", 0}}};
    Node piano{{}, {&grand, &upright}};
    Node strings{};
    Node root{{DirEntry{"Piano", piano}, DirEntry{"Strings", strings}}, {}};
};

} // namespace

TEST(PresetCatalog, EmptyNodeHasNoFoldersAndNoVoicesAndCopiesAsEmpty)
{
    EXPECT_TRUE(DirEntry::__.dirs.empty());
    EXPECT_TRUE(DirEntry::__.files.empty());
    const Node copy(DirEntry::__);
    EXPECT_TRUE(copy.dirs.empty());
    EXPECT_TRUE(copy.files.empty());
}

TEST(PresetCatalog, CopyingANodeCopiesOneLevelAndSharesChildrenAndRecords)
{
    SmallTree tree;
    {
        const Node copy(tree.root);
        ASSERT_EQ(copy.dirs.size(), 2u);
        auto source = tree.root.dirs.begin();
        for (const DirEntry &entry : copy.dirs) {
            EXPECT_EQ(entry.name, source->name);
            EXPECT_EQ(&entry.node.get(), &source->node.get());
            ++source;
        }
        const Node pianoCopy(copy.dirs.front().node.get());
        ASSERT_EQ(pianoCopy.files.size(), 2u);
        EXPECT_EQ(pianoCopy.files[0], &tree.grand);
        EXPECT_EQ(pianoCopy.files[1], &tree.upright);
    }
    // The copies are gone; the source, its children and the records are intact.
    ASSERT_EQ(tree.root.dirs.size(), 2u);
    EXPECT_EQ(tree.root.dirs.front().name, "Piano");
    EXPECT_EQ(tree.piano.files.size(), 2u);
    EXPECT_EQ(tree.grand.name, "Grand");
    for (std::size_t i = 0; i < tree.grand.elements.size(); ++i)
        EXPECT_EQ(tree.grand.elements[i].second, i);
}

TEST(PresetCatalog, ModelsWithoutCatalogueAnswerTheSharedEmptyNodeAndNothingElse)
{
    PresetElementSearch::ElementStatus status;
    status.waveformNumber = 1;
    for (const std::string model : {"ZELTA-Q70", "ZELTA-R60", "no such model", ""}) {
        SCOPED_TRACE(model);
        EXPECT_EQ(&getPresetNormalTreeRoot(model), &DirEntry::__);
        EXPECT_EQ(&getPresetDrumTreeRoot(model), &DirEntry::__);
        EXPECT_EQ(getPresetVoiceInfo(model, 0, 0, 0), nullptr);
        EXPECT_EQ(getPresetVoiceInfo(model, 127, 0, 91), nullptr);
        EXPECT_EQ(findPresetElement(model, status), PresetElementSearch::SearchResult::notFound());
    }
}

TEST(PresetCatalog, NotFoundAnswerHasEveryFieldZero)
{
    const auto none = PresetElementSearch::SearchResult::notFound();
    EXPECT_FALSE(none.found);
    EXPECT_EQ(none.msb, 0);
    EXPECT_EQ(none.lsb, 0);
    EXPECT_EQ(none.program, 0);
    EXPECT_EQ(none.element, 0);
}
