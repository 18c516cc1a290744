#pragma once
// The catalogue of a model's factory (preset) voices: one record per preset
// voice, folders of a preset voice tree, and the key and answer of the search
// that traces an element back to the preset element it was taken from.
//
// Records and folders of the generated tables are static objects that live for
// the whole run at fixed addresses; a pointer to a record or a reference to a
// folder may be kept anywhere. The only run-time objects of these types are
// node copies, which share the source's child folders and records.

#include <cstdint>
#include <functional>
#include <list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Instrument {
namespace ModelSpec {

// One preset voice.
struct VoiceInfo {
    // One element: its display label and its 0-based number in the voice file.
    using Element = std::pair<std::string, std::uint64_t>;

    std::string name;               // display name (UTF-8)
    std::string path;               // voice file, relative to the model's preset voice folder
    std::vector<Element> elements;  // in the voice's element order, never empty
};

struct Node;

// One sub-folder entry of a folder.
struct DirEntry {
    std::string name;                          // display name and path segment (UTF-8)
    std::reference_wrapper<const Node> node;   // the sub-folder, not owned

    // The shared empty folder: no sub-folders, no voices. Every model without
    // a preset catalogue answers its tree roots with it.
    static const Node __;
};

// One folder of a preset voice tree. Copying a node copies one level: the
// entries' names and the record pointers, never the child folders or records.
struct Node {
    std::list<DirEntry> dirs;                // sub-folders, in display order
    std::vector<const VoiceInfo *> files;    // voices of this folder, in display order, never null
};

namespace PresetElementSearch {

// The key of the preset element search, filled from one element of a voice.
// The search compares the fields in this order.
struct ElementStatus {
    std::int32_t waveformNumber = 0;
    std::int32_t bankCount = 0;
    std::int32_t noteLimitHi = 0;
    std::int32_t noteLimitLo = 0;
    std::int32_t velocityLimitHi = 0;
    std::int32_t velocityLimitLo = 0;
    std::int32_t oscillatorBankEnable = 0;
    std::int32_t triggerBankEnable = 0;
    std::int32_t panBankEnable = 0;
    std::int32_t lfoBankEnable = 0;
    std::int32_t pitchBankEnable = 0;
    std::int32_t amplitudeBankEnable = 0;
    std::int32_t filterBankEnable = 0;
    std::int32_t eqBankEnable = 0;
};

// Where a preset element was found; every field 0 means not found.
struct SearchResult {
    bool found = false;
    std::uint8_t msb = 0;
    std::uint8_t lsb = 0;
    std::uint8_t program = 0;
    std::int32_t element = 0;   // position in the preset voice's element list

    static SearchResult notFound() { return SearchResult{}; }

    friend bool operator==(const SearchResult &a, const SearchResult &b)
    {
        return a.found == b.found && a.msb == b.msb && a.lsb == b.lsb && a.program == b.program &&
               a.element == b.element;
    }
    friend bool operator!=(const SearchResult &a, const SearchResult &b) { return !(a == b); }
};

} // namespace PresetElementSearch

// The catalogues of the two flagship models: tree roots, the lookup of a
// preset voice by bank select MSB, LSB and program, and the Corvik5's preset
// element search. The model specifications answer their preset questions with
// these functions.
namespace detail {
const Node &getPresetNormalTreeRoot_Corvik5();
const Node &getPresetDrumTreeRoot_Corvik5();
const VoiceInfo *getPresetVoiceInfo_Corvik5(unsigned char msb, unsigned char lsb, unsigned char program);

const Node &getPresetNormalTreeRoot_Arvena();
const Node &getPresetDrumTreeRoot_Arvena();
const VoiceInfo *getPresetVoiceInfo_Arvena(unsigned char msb, unsigned char lsb, unsigned char program);

// Which fields of a record of the model's catalogue are stand-ins (the
// kPresetStandIn... flags of PresetCatalogData.h); std::nullopt for a record
// of another catalogue.
std::optional<std::uint8_t> getPresetVoiceStandIns_Corvik5(const VoiceInfo *voice);
std::optional<std::uint8_t> getPresetVoiceStandIns_Arvena(const VoiceInfo *voice);
} // namespace detail

// Which fields of a preset record are stand-ins, whichever catalogue holds it:
// the kPresetStandIn... flags of PresetCatalogData.h (0 where every field is
// given); std::nullopt for a pointer that is no catalogue's record.
std::optional<std::uint8_t> getPresetVoiceStandIns(const VoiceInfo *voice);

namespace PresetElementSearch {
namespace detail {
SearchResult findPresetElement_Corvik5(const ElementStatus &status);
} // namespace detail
} // namespace PresetElementSearch

} // namespace ModelSpec
} // namespace Instrument
