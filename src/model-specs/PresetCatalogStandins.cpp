// STAND-IN for the preset voice catalogues of the Corvik5 and the Arvena: the
// address maps, folder trees and the Corvik5 preset element search are built
// by the preset catalogue work, which replaces this whole file. Until then both
// models answer like a model without a catalogue: the shared empty folder, no
// preset voice for any selection, and the not-found answer of the search.

#include "model-specs/PresetCatalog.h"

namespace Instrument {
namespace ModelSpec {
namespace detail {

const Node &getPresetNormalTreeRoot_Corvik5() { return DirEntry::__; }
const Node &getPresetDrumTreeRoot_Corvik5() { return DirEntry::__; }
const VoiceInfo *getPresetVoiceInfo_Corvik5(unsigned char, unsigned char, unsigned char) { return nullptr; }

const Node &getPresetNormalTreeRoot_Arvena() { return DirEntry::__; }
const Node &getPresetDrumTreeRoot_Arvena() { return DirEntry::__; }
const VoiceInfo *getPresetVoiceInfo_Arvena(unsigned char, unsigned char, unsigned char) { return nullptr; }

} // namespace detail

namespace PresetElementSearch {
namespace detail {

SearchResult findPresetElement_Corvik5(const ElementStatus &) { return SearchResult::notFound(); }

} // namespace detail
} // namespace PresetElementSearch
} // namespace ModelSpec
} // namespace Instrument
