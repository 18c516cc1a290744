// The record of the waves installed on an instrument, kept per install
// target in the library, read as the install targets read it; a record that
// loads is written again and read back, and must come back as it was: the
// next installation relies on what the last one wrote.

#include "FuzzTarget.h"

#include "application/voice/VsfStreams.h"
#include "vsf/voicerom/vsf_waverom_cache.h"

#include <QByteArray>

#include <cstdlib>
#include <sstream>

namespace Fuzz {

namespace {

std::string document(const std::string &waves,
                     const std::string &root = "version=\"1\" romType=\"3\" downloadEnd=\"64\" streamEnd=\"8192\"")
{
    return "<?xml version=\"1.0\"?><installedWaves " + root + ">" + waves + "</installedWaves>";
}

} // namespace

std::vector<Seed> seeds()
{
    const std::string stream = "<wave key=\"pack/w1/1\" area=\"stream\" address=\"4096\" frame=\"256\" chip=\"1\" "
                               "preload=\"2\" loopStartData=\"65535\" bytes=\"8192\"/>";
    const std::string download = "<wave key=\"a key with &quot;quotes&quot; &amp; &lt;marks&gt;\" area=\"download\" "
                                 "address=\"68719476735\" frame=\"2147483647\" chip=\"0\" preload=\"65535\" "
                                 "loopStartData=\"32769\" bytes=\"8589934592\"/>";
    return {
        {"empty.xml", document("")},
        {"two-waves.xml", document(stream + download)},
        {"unknown-parts.xml", document("<other/>" + stream, "version=\"1\" romType=\"1\" downloadEnd=\"0\" "
                                                            "streamEnd=\"0\" extra=\"x\"")},
        {"bad-number.xml", document("<wave key=\"k\" area=\"stream\" address=\"-1\"/>")},
    };
}

} // namespace Fuzz

namespace {

using VSF::WaveRomCache;

bool same(const WaveRomCache &a, const WaveRomCache &b)
{
    if (a.romType() != b.romType() || a.downloadEnd() != b.downloadEnd() || a.streamEnd() != b.streamEnd() ||
        a.waves().size() != b.waves().size())
        return false;
    for (const auto &entry : a.waves()) {
        const WaveRomCache::WAVE *w = b.find(entry.first);
        const WaveRomCache::WAVE &v = entry.second;
        if (!w || w->area != v.area || w->address != v.address || w->frame != v.frame || w->chip != v.chip ||
            w->preload != v.preload || w->loopStartData != v.loopStartData || w->bytes != v.bytes)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    WaveRomCache cache;
    {
        Application::VsfParts::XmlReader reader(QByteArray(reinterpret_cast<const char *>(data), int(size)));
        if (!cache.load(reader))
            return 0;
    }
    std::ostringstream out;
    {
        Application::VsfParts::XmlWriter writer(out);
        cache.save(writer);
    }
    WaveRomCache back;
    Application::VsfParts::XmlReader reader(QByteArray::fromStdString(out.str()));
    // What was read and written again reads back the same.
    if (!back.load(reader) || !same(cache, back))
        std::abort();
    return 0;
}
