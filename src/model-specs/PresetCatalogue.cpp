#include "model-specs/PresetCatalogue.h"

#include <functional>

namespace Instrument {
namespace ModelSpec {

PresetCatalogue::PresetCatalogue(const data::PresetCatalogueData &data)
    : data_(data), normalRoot_(data.normalRoot), drumRoot_(data.drumRoot)
{
    // Records in ascending address order, each element list at its final size;
    // the entry at position i has index i.
    records_.reserve(data.voiceCount);
    for (std::size_t v = 0; v < data.voiceCount; ++v) {
        const data::PresetVoiceRow &row = data.voices[v];
        std::vector<VoiceInfo::Element> elements;
        elements.reserve(row.labelCount);
        for (std::uint32_t i = 0; i < row.labelCount; ++i)
            elements.emplace_back(data.labels[row.firstLabel + i], i);
        records_.push_back(VoiceInfo{row.name, row.path, std::move(elements)});
    }

    // The address map, filled in ascending order with the end as the hint; a
    // repeated address would keep its first record (the generator allows none).
    for (std::size_t v = 0; v < data.voiceCount; ++v)
        addresses_.emplace_hint(addresses_.end(), data.voices[v].address, &records_[v]);

    // Folders in building order, each after the folders it holds; the vector
    // never grows past its reserved size, so references to folders stay valid.
    folders_.reserve(data.folderCount);
    for (std::size_t f = 0; f < data.folderCount; ++f) {
        const data::PresetFolderRow &row = data.folders[f];
        Node node;
        for (std::uint32_t c = 0; c < row.childCount; ++c) {
            const std::size_t child = data.children[row.firstChild + c];
            node.dirs.push_back(DirEntry{data.folders[child].name, folders_.at(child)});
        }
        node.files.reserve(row.voiceCount);
        for (std::uint32_t i = 0; i < row.voiceCount; ++i)
            node.files.push_back(&records_.at(data.folderVoices[row.firstVoice + i]));
        folders_.push_back(std::move(node));
    }
}

const VoiceInfo *PresetCatalogue::find(unsigned char msb, unsigned char lsb, unsigned char program) const
{
    const auto it = addresses_.find(address(msb, lsb, program));
    return it == addresses_.end() ? nullptr : it->second;
}

std::optional<std::uint8_t> PresetCatalogue::standIns(const VoiceInfo *voice) const
{
    // std::less gives a total order even for pointers into different arrays.
    const std::less<const VoiceInfo *> before;
    if (records_.empty() || before(voice, records_.data()) || !before(voice, records_.data() + records_.size()))
        return std::nullopt;
    return data_.voices[static_cast<std::size_t>(voice - records_.data())].standIns;
}

} // namespace ModelSpec
} // namespace Instrument
