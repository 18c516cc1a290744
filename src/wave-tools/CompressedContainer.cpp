#include "wave-tools/CompressedContainer.h"

namespace WaveTools {

std::optional<CompressedInfo> readCompressed(const Container &c, const std::uint8_t *data)
{
    CompressedInfo info;
    for (const char *id : {"APCp", "CMP1", "DecS"})
        if (c.count(id) > 1)
            return std::nullopt;
    if (const Chunk *h = c.find("APCp")) {
        if (h->size < 4)
            return std::nullopt;
        const std::uint8_t *p = data + h->offset;
        info.hasHeader = true;
        info.lpcCoef = p[0];
        info.variant = p[1];
        info.beginLoop = p[2];
        info.targetForm = p[3];
        if (info.targetForm > 3)
            return std::nullopt;
    }
    if (const Chunk *d = c.find("DecS")) {
        if (d->size < 12)
            return std::nullopt;
        info.hasDecoder = true;
        for (std::size_t i = 0; i < info.decoder.size(); ++i)
            info.decoder[i] = readU16(data + d->offset + 2 * i, ByteOrder::Big);
    }
    if (const Chunk *p = c.find("CMP1")) {
        info.hasPayload = true;
        info.payloadOffset = p->offset;
        info.payloadSize = p->size;
    }
    return info;
}

int compressedKind(const CompressedInfo &info)
{
    if (info.hasHeader) {
        static const int byForm[] = {1, 8, 9, 3};
        return byForm[info.targetForm];
    }
    if (info.hasDecoder)
        return 7;
    return -1;
}

}  // namespace WaveTools
