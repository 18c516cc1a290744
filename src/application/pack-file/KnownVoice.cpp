#include "FolderPack.h"
#include "VoiceFiles.h"

#include "application/voice/VoiceKeywords.h"
#include "application/voice/VsfFacade.h"
#include "importers/voice_text.h"
#include "vsf/voice-base/vsf_factory.h"
#include "vsf/voice-base/vsf_vcedata.h"

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace Application {
namespace PackFile {

namespace {

// Where `what` first stands in `text` from `from` on (as find), by the C
// library's search, which skips ahead by the length of what it looks for.
std::size_t findIn(std::string_view text, std::size_t from, std::string_view what)
{
    if (from > text.size())
        return std::string_view::npos;
    const void *found = memmem(text.data() + from, text.size() - from, what.data(), what.size());
    return found ? std::size_t(static_cast<const char *>(found) - text.data()) : std::string_view::npos;
}

// Where `what` last stands in `text` (as rfind), by a search from the end
// that skips as the C library's does from the start: at each place the
// first byte under the window moves it back to where that byte next stands
// in `what`, by the whole length when it stands nowhere in it (the plain
// rfind compares at every byte).
std::size_t findLastIn(std::string_view text, std::string_view what)
{
    const std::size_t n = what.size();
    if (n == 0)
        return text.size();
    if (n > text.size())
        return std::string_view::npos;
    std::array<std::size_t, 256> back;
    back.fill(n);
    for (std::size_t i = n - 1; i > 0; --i)
        back[static_cast<unsigned char>(what[i])] = i;
    std::size_t at = text.size() - n;
    for (;;) {
        // The first byte alone rules out most places.
        if (text[at] == what[0] && std::memcmp(text.data() + at, what.data(), n) == 0)
            return at;
        const std::size_t step = back[static_cast<unsigned char>(text[at])];
        if (step > at)
            return std::string_view::npos;
        at -= step;
    }
}

} // namespace

namespace {

// The declaration and root the library writes, as the conversion writes
// them in that layout.
const std::string &voiceHead()
{
    static const std::string head = [] {
        std::string lines;
        Importers::VoiceText::Writer w(lines);
        Importers::VoiceText::Library::openVoice(w, false);
        return lines.substr(0, lines.find("\n <voiceType>") + 1);
    }();
    return head;
}

const std::string_view kInformationTag = "\n <information>\n";

} // namespace

std::size_t KnownVoice::informationAt(const char *data, std::size_t size)
{
    const std::string_view text(data, size);
    const std::string &head = voiceHead();
    if (text.compare(0, head.size(), head) != 0)
        return 0;
    const std::size_t information = findLastIn(text, kInformationTag);
    return information == std::string_view::npos || information < head.size() ? 0 : information;
}

bool KnownVoice::keywordsOf(const char *data, std::size_t size, std::size_t information, std::string &keywords)
{
    keywords.clear();
    const std::string_view text(data, size);
    const std::string &head = voiceHead();
    if (text.compare(0, head.size(), head) != 0)
        return false;
    // The voice type's line, then the voice common's start tag with its type
    // alone: the class the library makes of the file comes from that type
    // (no "editable" attribute: not the editable class).
    const std::string_view typeOpen = " <voiceType>", typeClose = "</voiceType>";
    const std::size_t typeEnd = text.find('\n', head.size());
    if (typeEnd == std::string_view::npos || typeEnd < head.size() + typeOpen.size() + typeClose.size() ||
        text.compare(head.size(), typeOpen.size(), typeOpen) != 0 ||
        text.compare(typeEnd - typeClose.size(), typeClose.size(), typeClose) != 0)
        return false;
    const std::string_view commonTag = "\n <voiceCommon xsi:type=\"";
    if (text.compare(typeEnd, commonTag.size(), commonTag) != 0)
        return false;
    const std::size_t typeAt = typeEnd + commonTag.size();
    const std::size_t quote = text.find('"', typeAt);
    if (quote == std::string_view::npos || quote == typeAt || text.compare(quote, 3, "\">\n") != 0)
        return false;
    const std::string_view commonType = text.substr(typeAt, quote - typeAt);
    const bool plain = std::all_of(commonType.begin(), commonType.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == ':';
    });
    if (!plain)
        return false;
    // The information's one createdOnKt, as the library writes a flag.
    if (information < quote || information > text.size() ||
        text.compare(information, kInformationTag.size(), kInformationTag) != 0)
        return false;
    const std::size_t informationEnd = findIn(text, information, "\n </information>\n");
    if (informationEnd == std::string_view::npos)
        return false;
    const std::string_view within = text.substr(0, informationEnd);
    const std::string_view flagTag = "\n  <createdOnKt>";
    const std::size_t flagAt = findIn(within, information, flagTag);
    if (flagAt == std::string_view::npos || findIn(within, flagAt + 1, flagTag) != std::string_view::npos)
        return false;
    const std::string_view flag = text.substr(flagAt + flagTag.size());
    const bool on = flag.compare(0, 16, "ON</createdOnKt>") == 0;
    if (!on && flag.compare(0, 17, "OFF</createdOnKt>") != 0)
        return false;
    // A voice of the class, empty, answers its type and kind as the voice
    // read would; a type without a class the program writes has no keywords.
    const std::unique_ptr<VSF::VOICEDATA> empty = VSF::FACTORY::CreateEmptyVoiceData(
        std::string(commonType), false, VsfFacade::Uneditable::nowaves());
    if (!empty || !Voices::isWritable(*empty))
        return true;
    ContentTraits::Unofficial::VoiceKeywords told = ContentTraits::Unofficial::keywordsOf(*empty);
    told.flag = on;
    keywords = told.encode();
    return true;
}

bool KnownVoice::scan(const char *data, std::size_t size, KnownVoice &voice, bool converted, std::size_t told)
{
    // Told whole or not at all.
    voice = KnownVoice();
    KnownVoice out;
    const std::string_view text(data, size);
    const std::string &head = voiceHead();
    if (text.compare(0, head.size(), head) != 0)
        return false;
    // The information follows the voice common, most of a kit's bytes: a
    // search that skips (the plain one stops at every line's end).
    const bool tellsTag =
        told != 0 && told <= text.size() && text.compare(told, kInformationTag.size(), kInformationTag) == 0;
    const std::size_t information = !converted ? findIn(text, head.size(), kInformationTag)
                                    : tellsTag ? told
                                               : findLastIn(text, kInformationTag);
    if (information == std::string_view::npos || information < head.size())
        return false;
    // A byte of the information, as the library writes it: its decimal
    // digits.
    const auto byteAfter = [&](std::string_view tag, std::uint8_t &value, Span *digits = nullptr) {
        const std::size_t at = text.find(tag, information);
        if (at == std::string_view::npos)
            return false;
        unsigned number = 0;
        std::size_t i = at + tag.size();
        const std::size_t first = i;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && i - first < 3; ++i)
            number = number * 10 + unsigned(text[i] - '0');
        if (i == first || number > 255 || i >= text.size() || text[i] != '<')
            return false;
        value = std::uint8_t(number);
        if (digits)
            *digits = {first, i - first};
        return true;
    };
    if (!byteAfter("\n  <voiceMsb>", out.msb) || !byteAfter("\n  <voiceLsb>", out.lsb, &out.lsbDigits) ||
        !byteAfter("\n  <voicePcNum>", out.program, &out.programDigits))
        return false;
    // The waveforms come last: their samples' wave names in order.
    const std::string_view open = Importers::VoiceText::Library::kWaveFileTag;
    const std::string_view close = "</waveFilePath>";
    for (std::size_t at = findIn(text, information, open); at != std::string_view::npos;
         at = findIn(text, at, open)) {
        at += open.size();
        const std::size_t end = text.find('<', at);
        // A name with an entity in it is left to the reader.
        if (end == std::string_view::npos || text.compare(end, close.size(), close) != 0 ||
            text.substr(at, end - at).find('&') != std::string_view::npos)
            return false;
        out.waveNames.push_back({at, end - at});
        at = end;
    }
    out.inLibraryLayout = true;
    out.information = information;
    voice = std::move(out);
    return true;
}

} // namespace PackFile
} // namespace Application
