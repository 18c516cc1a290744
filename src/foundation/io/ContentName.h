#pragma once
// The content file name rule as the pack entries need it: a name, dot, icon
// id (one letter and three digits), dot, extension, as in "Piano.S001.vce".
// The model specifications' content-file-name type (with its icon lookups)
// splits through this too, so the rule lives in one place.

#include <string>

namespace Application {
namespace IO {
namespace Detail {

struct ContentName {
    std::string name;
    std::string iconId;
    std::string extension;
};

// Splits a file name (local 8-bit bytes); the last two dots decide.
ContentName splitContentName(const std::string &fileName);
// True for one ASCII letter followed by three digits (the last dot-separated
// group of the text counts).
bool isValidIconId(const std::string &text);

} // namespace Detail
} // namespace IO
} // namespace Application
