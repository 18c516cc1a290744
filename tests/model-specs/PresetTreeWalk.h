#pragma once
// Helpers for the preset catalogue tests: walking a folder tree and naming a
// record by its voice address.

#include "model-specs/PresetCatalog.h"
#include "model-specs/PresetCatalogData.h"

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace presettest {

using Instrument::ModelSpec::Node;
using Instrument::ModelSpec::VoiceInfo;
using Key = std::tuple<int, int, int>;   // bank select MSB, LSB, program

inline Key keyOf(std::uint32_t address)
{
    return Key{int(address >> 16), int((address >> 8) & 0xFF), int(address & 0xFF)};
}

struct Listed {
    std::string folder;     // folder path from the tree's root name down
    const VoiceInfo *voice;
};

struct Walk {
    std::vector<Listed> voices;
    std::map<std::string, const Node *> folders;   // by folder path
    int foldersWithBoth = 0;                       // folders holding sub-folders and voices
};

inline void walk(const Node &node, const std::string &path, Walk &out)
{
    out.folders[path] = &node;
    if (!node.dirs.empty() && !node.files.empty())
        ++out.foldersWithBoth;
    for (const auto &entry : node.dirs)
        walk(entry.node.get(), path + "/" + entry.name, out);
    for (const VoiceInfo *voice : node.files)
        out.voices.push_back(Listed{path, voice});
}

inline Walk walkTree(const Node &root, const std::string &rootName)
{
    Walk out;
    walk(root, rootName, out);
    return out;
}

// The address of every record, found through the model's lookup from the
// generated rows.
template <typename Lookup>
std::map<const VoiceInfo *, Key> addressesOf(const Instrument::ModelSpec::data::PresetCatalogueData &data, Lookup lookup)
{
    std::map<const VoiceInfo *, Key> out;
    for (std::size_t i = 0; i < data.voiceCount; ++i) {
        const Key key = keyOf(data.voices[i].address);
        out[lookup(std::get<0>(key), std::get<1>(key), std::get<2>(key))] = key;
    }
    return out;
}

inline std::vector<Key> keysOf(const Node &folder, const std::map<const VoiceInfo *, Key> &addresses)
{
    std::vector<Key> out;
    for (const VoiceInfo *voice : folder.files)
        out.push_back(addresses.at(voice));
    return out;
}

} // namespace presettest
