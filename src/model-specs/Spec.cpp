// Rules and values that many model specifications share.

#include "model-specs/Ext.h"
#include "model-specs/ModelSpec.h"

#include <cctype>
#include <cstring>
#include <limits>

namespace Instrument {
namespace ModelSpec {

namespace {
char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
} // namespace

const MidiMessages SPEC::emptyIntVec{};
const PresetOscillator SPEC::emptyPresetOscillator{std::string(), -1};

std::uint8_t SPEC::identityReply1st(unsigned short code)
{
    return static_cast<std::uint8_t>(code & 0x7F);
}

std::uint8_t SPEC::identityReply2nd(unsigned short code)
{
    return static_cast<std::uint8_t>((code >> 7) & 0x7F);
}

std::string SPEC::s2xxx(const std::string &text, const std::function<int(int)> &f)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Bytes go to f as unsigned values: the C classification functions are
        // undefined for negative arguments other than EOF.
        out.push_back(static_cast<char>(f(static_cast<unsigned char>(c)) & 0xFF));
    }
    return out;
}

std::uint64_t SPEC::getSizeInUserArea(const std::string &extension, std::uint64_t size, std::uint64_t cluster)
{
    constexpr std::uint64_t styleHeader = 2048;
    constexpr std::uint64_t entryOverhead = 512;
    constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();

    const std::string lower = s2xxx(extension, [](int c) { return std::tolower(c); });
    const std::string *const styles[] = {&Ext::Style::STY, &Ext::Style::ST2, &Ext::Style::SST, &Ext::Style::PCS,
                                         &Ext::Style::PST, &Ext::Style::PRS, &Ext::Style::BCS, &Ext::Style::FPS};
    for (const std::string *style : styles) {
        if (lower == *style) {
            size = size > most - styleHeader ? most : size + styleHeader;
            break;
        }
    }
    if (cluster == 0)
        return 0;
    // Round up to whole clusters and add one entry; a size too large to round
    // stays at the largest value instead of wrapping to a small one.
    const std::uint64_t clusters = size / cluster + (size % cluster != 0 ? 1 : 0);
    if (clusters > (most - entryOverhead) / cluster)
        return most;
    return clusters * cluster + entryOverhead;
}

int SPEC::ekbSpec1_validPackName(const std::vector<char> &name)
{
    return name.size() > 50 ? 1 : 0;
}

int SPEC::ekbSpec1_validFileName(const std::vector<char> &name, const std::vector<char> &extension)
{
    const std::size_t limit = extension.size() > 1 ? 45 : 46;
    return name.size() + extension.size() > limit ? 1 : 0;
}

int SPEC::getVoiceCompatibility0(const std::string &product, const std::set<std::string> &products)
{
    if (products.empty())
        return 2;
    if (products.size() == 1 && *products.begin() == product)
        return 2;
    return 0;
}

bool SPEC::isUvfProductNameEqual(const std::string &text, const char *name)
{
    const std::size_t n = name ? std::strlen(name) : 0;
    if (text.size() < n)
        return false;
    for (std::size_t i = 0; i < n; ++i) {
        if (asciiLower(text[i]) != asciiLower(name[i]))
            return false;
    }
    return true;
}

} // namespace ModelSpec
} // namespace Instrument
