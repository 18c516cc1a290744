#pragma once
// A flagship model's preset voice catalogue, built once from its generated
// table: the records, the address map from bank select and program to a
// record, and the folder tree. Records and folders keep their addresses for
// the catalogue's whole life; the catalogues of the models are built at
// start-up and live until exit.

#include "model-specs/PresetCatalog.h"
#include "model-specs/PresetCatalogData.h"

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace Instrument {
namespace ModelSpec {

class PresetCatalogue {
public:
    explicit PresetCatalogue(const data::PresetCatalogueData &data);
    PresetCatalogue(const PresetCatalogue &) = delete;
    PresetCatalogue &operator=(const PresetCatalogue &) = delete;

    // The voice address of a bank select MSB, LSB and program.
    static std::uint32_t address(unsigned char msb, unsigned char lsb, unsigned char program)
    {
        return (std::uint32_t(msb) << 16) | (std::uint32_t(lsb) << 8) | program;
    }

    // The record with exactly this address, or null: a neighbour never stands
    // in for a missing voice.
    const VoiceInfo *find(unsigned char msb, unsigned char lsb, unsigned char program) const;

    // The kPresetStandIn... flags of one of this catalogue's records: which of
    // its fields the model's data does not give. std::nullopt for a record of
    // another catalogue.
    std::optional<std::uint8_t> standIns(const VoiceInfo *voice) const;

    const Node &normalRoot() const { return folders_[normalRoot_]; }
    const Node &drumRoot() const { return folders_[drumRoot_]; }
    std::size_t voiceCount() const { return records_.size(); }
    std::size_t folderCount() const { return folders_.size(); }

private:
    // Declared in building order; destroyed in the reverse order: the folders,
    // then the map, then the records they point to.
    const data::PresetCatalogueData &data_;
    std::vector<VoiceInfo> records_;
    std::map<std::uint32_t, const VoiceInfo *> addresses_;
    std::vector<Node> folders_;
    std::size_t normalRoot_;
    std::size_t drumRoot_;
};

} // namespace ModelSpec
} // namespace Instrument
