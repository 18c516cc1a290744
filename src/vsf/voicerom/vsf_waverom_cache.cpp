// The installed-wave cache and its XML form.

#include "vsf/voicerom/vsf_waverom_cache.h"

#include "vsf/utility/vsf_msg.h"

#include <limits>
#include <optional>

#define VSF_UNIT_FILE "vsf/voicerom/vsf_waverom_cache"

namespace VSF {

namespace {

const char *const ROOT = "installedWaves";
const char *const WAVE_ELEMENT = "wave";

// A plain decimal number (digits only) no larger than `max`.
std::optional<std::uint64_t> Decimal(const std::string &text, std::uint64_t max)
{
    if (text.empty() || text.size() > 20)
        return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
        if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    if (value > max)
        return std::nullopt;
    return value;
}

void Invalid(const std::string &attribute)
{
    VSF_LOG(VMSG::LEVEL_ERROR, MSGCODE_WAVEROM_CACHE, attribute + ": Invalid value.");
}

// Reads attribute `name` as a number up to `max`; logs and answers none when
// it is missing or bad.
std::optional<std::uint64_t> Number(XML_STREAM_READER &reader, const char *name, std::uint64_t max)
{
    const auto value = Decimal(reader.AttributeValue(name), max);
    if (!value)
        Invalid(name);
    return value;
}

// Leaves the reader on the end tag of the current element, skipping
// whatever it holds. False when the input ends first.
bool SkipToEnd(XML_STREAM_READER &reader)
{
    int depth = 1;
    while (depth > 0) {
        switch (reader.ReadNext()) {
        case XML_STREAM_READER::START_ELEMENT:
            ++depth;
            break;
        case XML_STREAM_READER::END_ELEMENT:
            --depth;
            break;
        case XML_STREAM_READER::INVALID:
        case XML_STREAM_READER::END_DOCUMENT:
        case XML_STREAM_READER::NO_TOKEN:
            return false;
        default:
            break;
        }
        if (depth > 0 && reader.AtEnd())
            return false;
    }
    return true;
}

bool ReadWave(XML_STREAM_READER &reader, std::string &key, WaveRomCache::WAVE &wave)
{
    key = reader.AttributeValue("key");
    if (key.empty()) {
        Invalid("key");
        return false;
    }
    const std::string area = reader.AttributeValue("area");
    if (area == "download") {
        wave.area = WaveRomCache::AREA_DOWNLOAD;
    } else if (area == "stream") {
        wave.area = WaveRomCache::AREA_STREAM;
    } else {
        Invalid("area");
        return false;
    }
    const auto address = Number(reader, "address", std::numeric_limits<std::uint64_t>::max());
    if (!address)
        return false;
    const auto frame = Number(reader, "frame", std::numeric_limits<std::int32_t>::max());
    if (!frame)
        return false;
    const auto chip = Number(reader, "chip", 15);
    if (!chip)
        return false;
    const auto preload = Number(reader, "preload", 0xFFFF);
    if (!preload)
        return false;
    const auto loopStartData = Number(reader, "loopStartData", 0xFFFF);
    if (!loopStartData)
        return false;
    const auto bytes = Number(reader, "bytes", std::numeric_limits<std::uint64_t>::max());
    if (!bytes)
        return false;
    wave.address = *address;
    wave.frame = static_cast<std::int32_t>(*frame);
    wave.chip = static_cast<std::int32_t>(*chip);
    wave.preload = static_cast<std::uint32_t>(*preload);
    wave.loopStartData = static_cast<std::uint16_t>(*loopStartData);
    wave.bytes = *bytes;
    return true;
}

}  // namespace

bool WaveRomCache::load(XML_STREAM_READER &reader)
{
    clear();
    WaveRomCache loaded;
    if (!reader.ReadNextStartElement() || reader.Name() != ROOT)
        return false;
    if (reader.AttributeValue("version") != "1") {
        Invalid("version");
        return false;
    }
    const auto romType = Number(reader, "romType", 4);
    if (!romType)
        return false;
    const auto downloadEnd = Number(reader, "downloadEnd", std::numeric_limits<std::uint64_t>::max());
    if (!downloadEnd)
        return false;
    const auto streamEnd = Number(reader, "streamEnd", std::numeric_limits<std::uint64_t>::max());
    if (!streamEnd)
        return false;
    loaded.romType_ = static_cast<std::int32_t>(*romType);
    loaded.downloadEnd_ = *downloadEnd;
    loaded.streamEnd_ = *streamEnd;

    while (reader.ReadNextStartElement()) {
        if (reader.Name() == WAVE_ELEMENT) {
            std::string key;
            WAVE wave;
            if (!ReadWave(reader, key, wave))
                return false;
            if (loaded.waves_.count(key)) {
                Invalid("key");
                return false;
            }
            loaded.waves_.emplace(std::move(key), wave);
        }
        if (!SkipToEnd(reader))
            return false;
    }
    // The loop ends on the root's end tag; anything else is a reading error.
    if (reader.TokenType() != XML_STREAM_READER::END_ELEMENT || reader.Name() != ROOT)
        return false;
    *this = std::move(loaded);
    return true;
}

void WaveRomCache::save(XML_STREAM_WRITER &writer) const
{
    writer.WriteStartDocument("1.0");
    writer.WriteStartElement(ROOT);
    writer.WriteAttribute("version", "1");
    writer.WriteAttribute("romType", std::to_string(romType_));
    writer.WriteAttribute("downloadEnd", std::to_string(downloadEnd_));
    writer.WriteAttribute("streamEnd", std::to_string(streamEnd_));
    for (const auto &entry : waves_) {
        const WAVE &w = entry.second;
        writer.WriteStartElement(WAVE_ELEMENT);
        writer.WriteAttribute("key", entry.first);
        writer.WriteAttribute("area", w.area == AREA_STREAM ? "stream" : "download");
        writer.WriteAttribute("address", std::to_string(w.address));
        writer.WriteAttribute("frame", std::to_string(w.frame));
        writer.WriteAttribute("chip", std::to_string(w.chip));
        writer.WriteAttribute("preload", std::to_string(w.preload));
        writer.WriteAttribute("loopStartData", std::to_string(w.loopStartData));
        writer.WriteAttribute("bytes", std::to_string(w.bytes));
        writer.WriteEndElement();
    }
    writer.WriteEndElement();
    writer.WriteEndDocument();
}

void WaveRomCache::clear()
{
    waves_.clear();
    downloadEnd_ = 0;
    streamEnd_ = 0;
}

const WaveRomCache::WAVE *WaveRomCache::find(const std::string &key) const
{
    const auto found = waves_.find(key);
    return found == waves_.end() ? nullptr : &found->second;
}

void WaveRomCache::add(const std::string &key, const WAVE &wave)
{
    waves_[key] = wave;
}

}  // namespace VSF
