#pragma once
// The record of the waves already installed on an instrument: where each wave
// (by its wave-file key) lies in wave memory, so that a later installation
// addresses it there instead of sending it again.
//
// Stored as one XML document:
//   <installedWaves version="1" romType=".." downloadEnd=".." streamEnd="..">
//     <wave key=".." area="download|stream" address=".." frame=".." chip=".."
//           preload=".." loopStartData=".." bytes=".."/>
//   </installedWaves>
// All numbers decimal; the ends are byte ends of the two areas (unaligned);
// address is in 16-bit words from the area start, frame in 32-byte frames.

#include "vsf/voice-base/vsf_xml_stream.h"

#include <cstdint>
#include <map>
#include <string>

namespace VSF {

class WaveRomCache {
public:
    enum AREA : std::int32_t { AREA_DOWNLOAD = 0, AREA_STREAM = 1 };

    struct WAVE {
        AREA area = AREA_DOWNLOAD;
        std::uint64_t address = 0;
        std::int32_t frame = 0;
        std::int32_t chip = 0;
        std::uint32_t preload = 0xFFFF;
        std::uint16_t loopStartData = 0;
        std::uint64_t bytes = 0;
    };

    // Reads a stored cache: false (the cache left empty) for another root
    // element, a reading error, or a missing or bad number, which is logged
    // (level 3, code 0x2F000, "<attribute>: Invalid value."). Unknown
    // attributes and elements are ignored; a cache without waves is valid.
    bool load(XML_STREAM_READER &reader);
    // Writes the document (start and end of document included).
    void save(XML_STREAM_WRITER &writer) const;
    void clear();
    // Whether exactly this key is in the cache.
    bool isRegistered(const std::string &key) const { return waves_.count(key) != 0; }
    const WAVE *find(const std::string &key) const;
    // Records (or replaces) a wave.
    void add(const std::string &key, const WAVE &wave);

    const std::map<std::string, WAVE> &waves() const { return waves_; }
    std::int32_t romType() const { return romType_; }
    void setRomType(std::int32_t romType) { romType_ = romType; }
    std::uint64_t downloadEnd() const { return downloadEnd_; }
    std::uint64_t streamEnd() const { return streamEnd_; }
    void setEnds(std::uint64_t downloadEnd, std::uint64_t streamEnd)
    {
        downloadEnd_ = downloadEnd;
        streamEnd_ = streamEnd;
    }

private:
    std::map<std::string, WAVE> waves_;
    std::int32_t romType_ = 0;
    std::uint64_t downloadEnd_ = 0;
    std::uint64_t streamEnd_ = 0;
};

}  // namespace VSF
