// The style and multi-pad files of a REX loop: Standard MIDI Files whose
// notes replay the slices in the loop's rhythm, merged from the timing file
// the conversion writes (one slice position a line, then the loop length).
#include "importers/rex_convert.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string>

namespace Importers {

namespace {

const char *const kSectionOrder[] = {"Main A",     "Main B",     "Main C",     "Main D",     "Fill In AA", "Fill In BB",
                                     "Fill In CC", "Fill In DD", "Break AA",   "Break BB",   "Break CC",   "Break DD",
                                     "Intro A",    "Intro B",    "Intro C",    "Ending A",   "Ending B",   "Ending C"};
constexpr int kSections = int(sizeof kSectionOrder / sizeof kSectionOrder[0]);
constexpr std::uint8_t kNormalMsb = 63;
constexpr std::uint32_t kNormalSlices = 128;
constexpr std::uint32_t kDrumSlices = 79;
constexpr int kFirstDrumNote = 13;

struct FileCloser {
    void operator()(std::FILE *f) const { std::fclose(f); }
};

// A Standard MIDI File built in memory.
class Smf {
public:
    std::vector<std::uint8_t> bytes;

    void raw(std::initializer_list<int> values)
    {
        for (int v : values)
            bytes.push_back(std::uint8_t(v));
    }
    void text(const std::string &s) { bytes.insert(bytes.end(), s.begin(), s.end()); }
    void be32(std::uint32_t v) { raw({int(v >> 24), int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF)}); }
    void be16(std::uint16_t v) { raw({v >> 8, v & 0xFF}); }
    void vlq(std::uint32_t v)
    {
        std::uint8_t buffer[5];
        int n = 0;
        buffer[n++] = v & 0x7F;
        while ((v >>= 7) != 0)
            buffer[n++] = std::uint8_t(0x80 | (v & 0x7F));
        while (n > 0)
            bytes.push_back(buffer[--n]);
    }
    void put32At(std::size_t offset, std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes[offset + i] = std::uint8_t(v >> (24 - 8 * i));
    }
    void header(std::uint16_t format, std::uint16_t tracks)
    {
        text("MThd");
        be32(6);
        be16(format);
        be16(tracks);
        be16(std::uint16_t(rex_TicksPerQuarter));
    }
    // Meta event FF type with its data.
    void meta(std::uint32_t delta, int type, const std::string &data)
    {
        vlq(delta);
        raw({0xFF, type});
        vlq(std::uint32_t(data.size()));
        text(data);
    }
    // Writes the merged events, each after its delta from the previous one,
    // and answers the delta left to the next bar line after the last.
    std::uint32_t events(const rex_Context &c, std::uint32_t ticksPerBar)
    {
        std::uint32_t previous = 0;
        for (std::size_t i = 0; i < c.eventCount; ++i) {
            const rex_Event &e = c.events[i];
            vlq(e.time - previous);
            previous = e.time;
            raw({e.status, e.data1});
            if ((e.status & 0xF0) != 0xC0)
                raw({e.data2});
        }
        const std::uint32_t rest = previous % ticksPerBar;
        return rest == 0 ? 0 : ticksPerBar - rest;
    }
};

bool writeFile(const std::string &path, const std::vector<std::uint8_t> &bytes)
{
    std::unique_ptr<std::FILE, FileCloser> out(std::fopen(path.c_str(), "wb"));
    if (!out)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), out.get()) == bytes.size();
    return std::fclose(out.release()) == 0 && ok;
}

int denominatorPower(std::int32_t denominator) { return denominator == 2 ? 1 : denominator == 8 ? 3 : 2; }

const rex_Part *firstPart(const rex_Part *parts, int count, const char *section, int channel)
{
    for (int i = 0; i < count; ++i)
        if (parts[i].section == section && parts[i].channel == channel)
            return &parts[i];
    return nullptr;
}

// Takes the events' room once per conversion; false when there is no memory for it.
bool roomForEvents(rex_Context &c)
{
    if (c.events.size() >= rex_MaxEvents)
        return true;
    try {
        c.events.resize(rex_MaxEvents);
    } catch (const std::bad_alloc &) {
        return false;
    }
    return true;
}

bool add(rex_Context &c, const rex_Event &e)
{
    if (c.eventCount >= rex_MaxEvents)
        return false;
    c.events[c.eventCount++] = e;
    return true;
}

}  // namespace

void rex_QuickSort(rex_Event *events, long left, long right)
{
    if (!events || left >= right)
        return;
    std::sort(events + left, events + right + 1,
              [](const rex_Event &a, const rex_Event &b) { return a.time < b.time; });
}

void rex_MergeSeqData(rex_Context &c, int section, const rex_Part *parts, int count)
{
    c.eventCount = 0;
    if (!parts || count <= 0 || section < 0 || section >= kSections || !roomForEvents(c))
        return;
    const char *name = kSectionOrder[section];
    const std::uint32_t ticksPerBar = rex_TicksPerBar(c.info.numerator, c.info.denominator);
    if (ticksPerBar == 0)
        return;
    const std::uint64_t limit = std::uint64_t(c.bars) * ticksPerBar;
    bool used[16] = {};
    for (int p = 0; p < count && c.eventCount < rex_MaxEvents; ++p) {
        const rex_Part &part = parts[p];
        if (part.section != name || part.channel > 15 || used[part.channel])
            continue;
        used[part.channel] = true;
        const std::uint32_t perVoice = part.msb == kNormalMsb ? kNormalSlices : kDrumSlices;
        const int noteBase = part.msb == kNormalMsb ? 0 : kFirstDrumNote;
        const std::string base =
            rex_CleanName(part.source.size() >= 4 ? part.source.substr(0, part.source.size() - 4) : std::string());
        const std::string path = c.folder + "/" + base + ".txt";
        std::unique_ptr<std::FILE, FileCloser> in(std::fopen(path.c_str(), "r"));
        if (!in)
            break;
        const auto note = [&](std::uint32_t k) { return std::uint8_t(k % perVoice + noteBase); };
        std::uint64_t offset = 0;
        for (;;) {
            std::uint32_t k = 0;
            std::uint64_t time = offset;
            bool beyond = false;
            std::size_t added = 0;
            long long value = 0;
            while (c.eventCount < rex_MaxEvents && std::fscanf(in.get(), "%lld\n", &value) == 1) {
                time = std::uint64_t(std::max(0.0, double(value) / 15360.0 * 1920.0)) + offset;
                if (time > limit) {
                    beyond = true;
                    break;
                }
                const auto status = std::uint8_t(0x90 + part.channel);
                if (k > 0) {
                    added += add(c, {std::uint32_t(time), status, note(k - 1), 0});
                    if (k % perVoice == 0)
                        added += add(c, {std::uint32_t(time - 1), std::uint8_t(0xC0 + part.channel),
                                         part.programs[std::min<std::size_t>(k / perVoice, 12)], 0});
                }
                added += add(c, {std::uint32_t(time), status, note(k), 100});
                ++k;
            }
            std::rewind(in.get());
            if (added > 0)
                --c.eventCount;
            const std::uint64_t next = (time + ticksPerBar - 1) / ticksPerBar * ticksPerBar;
            // A pass that read nothing, or a loop too short to move on by a
            // bar, would repeat forever.
            if (beyond || c.eventCount >= rex_MaxEvents || k == 0 || next <= offset)
                break;
            offset = next;
        }
    }
    if (c.eventCount > 1)
        rex_QuickSort(c.events.data(), 0, long(c.eventCount) - 1);
}

namespace {

// Whether the file `name` may be written: the answer of its callback
// `ask`, when there is one and it refuses, or -1 when there is no room for
// the events to merge; else 0.
long long mayWrite(rex_Context &c, const std::function<long long(const std::string &, const std::string &)> &ask,
                   const std::string &name)
{
    if (ask) {
        const long long answer = ask(name, name);
        if (answer != 0)
            return answer;
    }
    return roomForEvents(c) ? 0 : -1;
}

// The style track's head: its chunk, the time signature and tempo, the
// style's name and the setup messages before its parts.
void styleHead(Smf &f, const rex_Context &c)
{
    f.header(0, 1);
    f.text("MTrk");
    f.be32(0);
    f.raw({0x00, 0xFF, 0x58, 0x04, c.info.numerator, denominatorPower(c.info.denominator), 24, 8});
    f.raw({0x00, 0xFF, 0x51, 0x03, (c.tempo >> 16) & 0xFF, (c.tempo >> 8) & 0xFF, c.tempo & 0xFF});
    f.meta(0, 0x06, "PLF2");
    std::string name = c.styleName.substr(0, 32);
    name.resize(32, '\0');
    f.meta(0, 0x03, name);
    f.raw({0x00, 0xF0, 0x08, 0x43, 0x73, 0x39, 0x11, 0x00, 0x46, 0x00, 0xF7});
    f.meta(0, 0x06, "SInt");
    f.raw({0x00, 0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7});
    f.vlq(1920);
    f.raw({0xF0, 0x08, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7});
}

// Every channel's bank and program (those of the first section's part on
// it, or 0), from the last channel down, and the parts' mode messages.
void styleVoices(Smf &f, const rex_Part *parts, int count)
{
    std::uint32_t delta = 1920;
    for (int ch = 15; ch >= 0; --ch) {
        const rex_Part *p = firstPart(parts, count, kSectionOrder[0], ch);
        const int msb = p ? p->msb : 0, lsb = p ? p->lsb : 0, program = p ? p->programs[0] : 0;
        f.vlq(delta);
        delta = 0;
        f.raw({0xB0 + ch, 0x00, msb, 0x00, 0xB0 + ch, 0x20, lsb, 0x00, 0xC0 + ch, program, 0x00, 0xB0 + ch, 0x5B,
               0x00, 0x00, 0xB0 + ch, 0x5D, 0x00});
    }
    f.raw({0x00, 0xF0, 0x08, 0x43, 0x10, 0x4C, 0x08, 0x08, 0x07, 0x03, 0xF7});
    f.raw({0x00, 0xF0, 0x08, 0x43, 0x10, 0x4C, 0x08, 0x09, 0x07, 0x02, 0xF7});
}

// The sections that hold events, each marked and named, its parts' banks
// and programs set and its merged events written; the ticks still to wait
// before the track's end.
std::uint32_t styleSections(Smf &f, rex_Context &c, const rex_Part *parts, int count, std::uint32_t ticksPerBar)
{
    std::uint32_t pending = 3840;
    for (int s = 0; s < kSections; ++s) {
        rex_MergeSeqData(c, s, parts, count);
        if (c.eventCount == 0)
            continue;
        const std::string section = kSectionOrder[s];
        f.meta(pending, 0x06, section);
        f.meta(0, 0x01, "fn:" + section + std::string(1, '\0'));
        for (int ch = 15; ch >= 8; --ch) {
            const rex_Part *p = firstPart(parts, count, kSectionOrder[s], ch);
            const int msb = p ? p->msb : 0, lsb = p ? p->lsb : 0, program = p ? p->programs[0] : 0;
            f.raw({0x00, 0xB0 + ch, 0x00, msb, 0x00, 0xB0 + ch, 0x20, lsb, 0x00, 0xC0 + ch, program});
        }
        pending = f.events(c, ticksPerBar);
    }
    return pending;
}

// The style's section list and channel tables ("CASM").
void styleCasm(Smf &f)
{
    static const char kSdec[] = "Main A,Main B,Main C,Main D,Fill In AA,Fill In BB,Fill In CC,Fill In DD,Break AA,"
                                "Break BB,Break CC,Break DD,Intro A,Intro B,Intro C,Ending A,Ending B,Ending C";
    static const std::uint8_t kCtb2Tail[] = {0x00, 0x0F, 0xFF, 0x07, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x02,
                                             0x00, 0x7F, 0x01, 0x00, 0x06, 0x00, 0x7F, 0x01, 0x01, 0x00,
                                             0x06, 0x00, 0x7F, 0x01, 0x01, 0x00, 0x06, 0x00, 0x7F, 0x01,
                                             0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    static_assert(sizeof kSdec - 1 == 158, "section list");
    static_assert(sizeof kCtb2Tail == 37, "channel table tail");
    f.text("CASM");
    f.be32(614);
    f.text("CSEG");
    f.be32(606);
    f.text("Sdec");
    f.be32(158);
    f.text(kSdec);
    for (int ch = 8; ch <= 15; ++ch) {
        f.text("Ctb2");
        f.be32(47);
        f.raw({ch});
        char partName[9] = {};
        std::snprintf(partName, sizeof partName, "Part%d", ch);
        f.bytes.insert(f.bytes.end(), partName, partName + 8);
        f.raw({ch});
        f.bytes.insert(f.bytes.end(), kCtb2Tail, kCtb2Tail + sizeof kCtb2Tail);
    }
}

}  // namespace

long long rex_MakeStyle(rex_Context &c, const rex_Part *parts, int count)
{
    const long long asked = mayWrite(c, c.callbacks.style, c.styleName);
    if (asked != 0)
        return asked;
    const std::uint32_t ticksPerBar = rex_TicksPerBar(c.info.numerator, c.info.denominator);
    Smf f;
    styleHead(f, c);
    styleVoices(f, parts, count);
    const std::uint32_t pending = styleSections(f, c, parts, count, ticksPerBar);
    f.vlq(pending);
    f.raw({0xFF, 0x2F, 0x00});
    f.put32At(18, std::uint32_t(f.bytes.size() - 22));
    styleCasm(f);
    return writeFile(c.folder + "/" + c.styleName + ".STY", f.bytes) ? 0 : -1;
}

long long rex_MakeMultiPad(rex_Context &c, const rex_Part &part)
{
    const long long asked = mayWrite(c, c.callbacks.multiPad, c.padName);
    if (asked != 0)
        return asked;
    const std::uint32_t ticksPerBar = rex_TicksPerBar(c.info.numerator, c.info.denominator);
    Smf f;
    f.header(1, 5);
    f.text("MTrk");
    f.be32(288);
    f.meta(0, 0x01, "RP1000");
    f.meta(0, 0x01, "CM0000");
    for (int i = 1; i <= 4; ++i)
        f.meta(0, 0x01, "N" + std::to_string(i) + "Pad" + std::to_string(i) + std::string(46, '\0'));
    for (int i = 1; i <= 4; ++i)
        f.meta(0, 0x01, "I" + std::to_string(i) + "S809");
    f.raw({0x00, 0xFF, 0x2F, 0x00});
    f.text("MTrk");
    f.be32(0);
    f.raw({0x00, 0xB0, 0x00, part.msb, 0x00, 0x20, part.lsb, 0x00, 0xC0, part.programs[0], 0x00, 0xB0, 0x07, 0x64,
           0x00, 0xB0, 0x5B, 0x00, 0x00, 0xB0, 0x5D, 0x00});
    c.bars = rex_BarCount(std::uint32_t(c.info.loopLength), c.info.numerator, c.info.denominator);
    rex_MergeSeqData(c, 0, &part, 1);
    f.vlq(f.events(c, ticksPerBar));
    f.raw({0xFF, 0x2F, 0x00});
    f.put32At(314, std::uint32_t(f.bytes.size() - 318));
    for (int t = 0; t < 3; ++t) {
        f.text("MTrk");
        f.be32(4);
        f.raw({0x00, 0xFF, 0x2F, 0x00});
    }
    return writeFile(c.folder + "/" + c.padName + ".PAD", f.bytes) ? 0 : -1;
}

long long rex_CreateStyle(const std::string &styleName, const std::string &folder, std::uint8_t tempo,
                          std::uint8_t numerator, std::uint8_t denominator, std::uint8_t bars, const rex_Part *parts,
                          int count)
{
    if (bars > 16 || tempo < 5 || numerator < 1 || numerator > 16 ||
        (denominator != 2 && denominator != 4 && denominator != 8))
        return -1;
    auto c = std::make_unique<rex_Context>();
    c->styleName = styleName;
    c->folder = folder;
    c->info.numerator = numerator;
    c->info.denominator = denominator;
    c->info.tempo = tempo * 1000;
    c->tempo = std::int32_t(60000000 / tempo);
    c->bars = bars;
    return rex_MakeStyle(*c, parts, count);
}

}  // namespace Importers
