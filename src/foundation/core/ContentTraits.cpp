#include "ContentTraits.h"

#include "VoiceContentReader.h"
#include "foundation/io/PackEntry.h"
#include "foundation/io/StreamFactory.h"
#include "foundation/utility/StrICmp.h"
#include "foundation/store/utility/Csv.h"

#include <array>
#include <sstream>
#include <stdexcept>
#include <tuple>
#include <utility>

namespace Application {
namespace ContentTraits {

namespace {

using Utility::StrICmp;

struct KindRow {
    const char *name;
    const char *extensions; // ":"-separated
    const char *icon;       // file below ":/UI/Contents/", empty for none
    bool editable;
    bool installable;
    bool vsf;
};

// One row per kind, indexed by the kind value.
const KindRow kKinds[ContentId::Count] = {
    {"Voice", "uvf", "Contents_NormalVoice.png", true, true, true},
    {"Drum", "uvf", "Contents_DrumVoice.png", true, true, true},
    {"Style", "sty:st2:sst:pcs:pst:prs:bcs:fps", "Contents_Style.png", false, true, false},
    {"Audio Style", "aus:sas", "Contents_AudioStyle.png", false, true, false},
    {"Song", "mid", "Contents_Song.png", false, true, false},
    {"Audio Song", "wav:mp3", "Contents_AudioSong.png", false, true, false},
    {"Multi Pad", "pad", "Contents_MultiPad.png", false, true, false},
    {"Ensemble Voice", "env", "Contents_EnsembleVoice.png", false, true, false},
    {"Registration", "rgt", "Contents_Registration.png", false, true, false},
    {"Tune Quest", "kzd", "Contents_Tunequest.png", false, true, false},
    {"Playlist", "tsv", "Contents_Playlist.png", false, true, false},
    {"Text", "txt", "Contents_Text.png", false, true, false},
    {"Wave", "wav:aif:aiff", "Contents_UserWave.png", true, true, false},
    {"Harmo Loop Bank", "hmb", "Contents_HarmoloopBank.png", false, true, false},
    {"Harmo Loop Data", "hmd", "Contents_HarmoloopData.png", false, true, false},
    {"", "*", "Contents_Unknown.png", false, true, false},
    // Hidden kinds: packs, pack files and pack archives ("cpf", "cpi", "cqi"),
    // which are named by their bytes in the packs store and never listed.
    {"", "APCp:s:ppf:cpf:ppi:cpi:pqi:cqi", "", false, false, false},
    {"Voice", "uvf", "Contents_NormalVoice_SpecificModels.png", true, true, true},
    {"Drum", "uvf", "Contents_DrumVoice_SpecificModels.png", true, true, true},
    {"", "", "", false, false, false},
};

// The traits object of one kind; its answers come from the kind's row.
template <int Kind>
class Object final : public Interface {
public:
    bool isEditable() const override { return kKinds[Kind].editable; }
    bool isInstallable() const override { return kKinds[Kind].installable; }
    bool isVsf() const override { return kKinds[Kind].vsf; }
    std::string name() const override { return kKinds[Kind].name; }
    std::vector<std::string> &extension(std::vector<std::string> &out) const override
    {
        Utility::split(kKinds[Kind].extensions, ':', std::back_inserter(out));
        return out;
    }
    std::string icon() const override
    {
        const std::string file = kKinds[Kind].icon;
        return file.empty() ? file : ":/UI/Contents/" + file;
    }
    std::int64_t size(const Database::IBlob &item) const override
    {
        const std::shared_ptr<std::istream> in = item.reader();
        if (!in || !*in)
            return 0;
        const auto start = in->tellg();
        in->seekg(0, std::ios::end);
        const auto end = in->tellg();
        if (start == std::streampos(-1) || end == std::streampos(-1))
            return 0;
        return static_cast<std::int64_t>(end);
    }
};

template <int... Kinds>
std::array<const Interface *, ContentId::Count> makeTable(std::integer_sequence<int, Kinds...>)
{
    static const std::tuple<Object<Kinds>...> objects;
    return {{&std::get<Object<Kinds>>(objects)...}};
}

// The order in which extension lists are tried for a type text.
const ContentId::Type kExtensionOrder[] = {
    ContentId::STYLE,    ContentId::REGIST,     ContentId::PAD,
    ContentId::SONG,     ContentId::TUNEQUEST,  ContentId::PLAYLIST,
    ContentId::AUDIOSONG, ContentId::AUDIOSTYLE, ContentId::ENSEMBLE,
    ContentId::TEXT,     ContentId::WAVE,       ContentId::HARMOLOOPBANK,
    ContentId::HARMOLOOPDATA,
};

const char *const kVoiceTypeTexts[] = {"universal", "legacy", "normal", "drum", "natural",
                                       "organ",     "xa",     "dravo",  "ox",   "perc",
                                       "fm",        "an",     "wg"};

using KeywordRecord = Database::Utility::Csv::BasicRecord<char, Unofficial::VoiceKeywords::Syntax>;

// Until the voice library is attached, a voice file is taken under the type
// text it came with; empty content holds no voice.
class PassThroughVoiceReader final : public IVoiceContentReader {
public:
    bool keywords(std::istream &content, const std::string &storedType,
                  std::string *keywords) const override
    {
        if (content.peek() == std::char_traits<char>::eof())
            return false;
        *keywords = storedType;
        return true;
    }
};

std::shared_ptr<const IVoiceContentReader> &installedReader()
{
    static std::shared_ptr<const IVoiceContentReader> reader;
    return reader;
}

} // namespace

void setVoiceContentReader(std::shared_ptr<const IVoiceContentReader> reader)
{
    installedReader() = std::move(reader);
}

const IVoiceContentReader &voiceContentReader()
{
    static const PassThroughVoiceReader passThrough;
    const auto &reader = installedReader();
    return reader ? *reader : passThrough;
}

const Interface &get(ContentId::Type kind)
{
    static const std::array<const Interface *, ContentId::Count> table =
        makeTable(std::make_integer_sequence<int, ContentId::Count>());
    if (kind < 0 || kind >= ContentId::Count)
        return *table[ContentId::EMPTY];
    return *table[kind];
}

namespace Detail {
namespace Extension {

bool isMatch(ContentId::Type kind, const std::string &text)
{
    if (kind < 0 || kind >= ContentId::Count)
        return false;
    // Every item of a pack is looked up whenever its list is read: the
    // kinds' extension lists are split once.
    static const std::array<std::vector<std::string>, ContentId::Count> split = [] {
        std::array<std::vector<std::string>, ContentId::Count> lists;
        for (int each = 0; each < ContentId::Count; ++each)
            Utility::split(kKinds[each].extensions, ':', std::back_inserter(lists[static_cast<std::size_t>(each)]));
        return lists;
    }();
    for (const std::string &extension : split[static_cast<std::size_t>(kind)])
        if (StrICmp()(extension, text))
            return true;
    return false;
}

} // namespace Extension
} // namespace Detail

ContentId::Type lookup(const Database::Tag &tag)
{
    const std::string &type = tag.type;
    if (type.empty() || Detail::Extension::isMatch(ContentId::SLAVE, type))
        return ContentId::SLAVE;
    if (Unofficial::isVoice(type))
        return Unofficial::toVoiceId(type);
    for (ContentId::Type kind : kExtensionOrder)
        if (Detail::Extension::isMatch(kind, type))
            return kind;
    return ContentId::CONTENT;
}

ContentId::Type lookup(const Database::IBlob &item)
{
    Database::Tag tag;
    item.tag(&tag);
    return lookup(tag);
}

ContentId::Type category(const Database::Tag &tag)
{
    switch (const ContentId::Type kind = lookup(tag)) {
    case ContentId::DRUM:
    case ContentId::PRESETVOICE:
    case ContentId::PRESETDRUM:
        return ContentId::VOICE;
    case ContentId::AUDIOSTYLE:
        return ContentId::STYLE;
    default:
        return kind;
    }
}

std::string toFilename(const Database::Tag &tag)
{
    std::string type = tag.type;
    if (Unofficial::isVoice(type))
        type = Unofficial::toVoiceId(type) == ContentId::DRUM ? "drm" : "vce";
    std::string name = tag.title;
    if (!tag.icon.empty())
        name += "." + tag.icon;
    if (!type.empty())
        name += "." + type;
    return name;
}

std::string toPrimaryType(const Database::Tag &tag)
{
    return tag.type.substr(0, tag.type.find('.'));
}

namespace Unofficial {

VoiceKeywords VoiceKeywords::decode(const std::string &type)
{
    VoiceKeywords keywords;
    const KeywordRecord record(type);
    auto field = record.begin();
    keywords.format = KeywordRecord::ConstIterator::value(type, field.position());
    for (int index = 1; index <= 3; ++index) {
        ++field;
        const std::string text = KeywordRecord::ConstIterator::value(type, field.position());
        if (text.empty())
            break;
        if (index == 1)
            keywords.voiceType = fromVoiceTypeText(text);
        else if (index == 2)
            keywords.flag = text == "y";
        else
            keywords.preset = text == "preset";
    }
    return keywords;
}

std::string VoiceKeywords::encode() const
{
    return "uvf." + toVoiceTypeText(voiceType) + (flag ? ".y" : ".n") +
           (preset ? ".preset" : ".user");
}

std::string toVoiceTypeText(int voiceType)
{
    if (voiceType < 0 || voiceType >= VoiceKeywords::NoVoiceType)
        return "unknown";
    return kVoiceTypeTexts[voiceType];
}

int fromVoiceTypeText(const std::string &text)
{
    for (int type = 0; type < VoiceKeywords::NoVoiceType; ++type)
        if (text == kVoiceTypeTexts[type])
            return type;
    return VoiceKeywords::NoVoiceType;
}

bool isVoice(const std::string &type)
{
    return type.size() >= 3 && StrICmp()(type.substr(0, 3), "uvf");
}

ContentId::Type toVoiceId(const std::string &type)
{
    const VoiceKeywords keywords = VoiceKeywords::decode(type);
    if (keywords.voiceType == 3)
        return keywords.preset ? ContentId::PRESETDRUM : ContentId::DRUM;
    if (keywords.voiceType == 1 && keywords.preset)
        return ContentId::PRESETVOICE;
    return ContentId::VOICE;
}

bool isEditableVoice(const std::string &type)
{
    const int voiceType = VoiceKeywords::decode(type).voiceType;
    return voiceType == 0 || voiceType == 1 || voiceType == 3 ||
           voiceType == VoiceKeywords::NoVoiceType;
}

bool isEditable(const Database::Tag &tag)
{
    if (isVoice(tag.type))
        return isEditableVoice(tag.type);
    return get(lookup(tag)).isEditable();
}

bool isSas(const Database::Tag &tag)
{
    return StrICmp()(tag.type, "sas");
}

} // namespace Unofficial

// ---- FromFile ----

FromFile::FromFile(const Application::IO::BasicPath<char> &path)
{
    // A file is not held in memory: it is identified here and read again,
    // a block at a time, each time its content is written.
    const std::shared_ptr<std::istream> file = IO::StreamFactory::inputStream(path);
    if (!file)
        return;
    Database::Tag tag;
    IO::fromFile(tag, path);
    if (!tag)
        return;
    // A file is what its bytes are: a name without suffix, or one claiming
    // another kind ("kick.sf2" or "kick.sty" holding a WAV), gives way to the
    // kind the bytes show. Only MIDI bytes leave a suffix of a kind without
    // a signature of its own as it is: a style's bytes read as a MIDI file's.
    const std::string shown = IO::StreamFactory::signatureKind(path);
    const std::string named = IO::StreamFactory::namedKind(path);
    if (!shown.empty() && shown != named && (tag.type.empty() || !named.empty() || shown != "mid"))
        tag.type = shown;
    Database::Tag identified;
    identity(*file, tag, &identified);
    if (!identified)
        return;
    path_ = path;
    tag_ = identified;
}

FromFile::FromFile(std::istream &in, const Database::Tag &tag)
{
    if (!tag)
        return;
    take([&in](std::ostream &out) {
        if (in.good() && in.peek() != std::char_traits<char>::eof())
            out << in.rdbuf();
    }, tag);
}

FromFile::FromFile(const Writer &writer, const Database::Tag &tag)
{
    if (!writer)
        throw std::bad_function_call();
    if (!tag)
        return;
    take([&writer](std::ostream &out) { writer(out); }, tag);
}

void FromFile::take(const std::function<void(std::ostream &)> &fill, const Database::Tag &tag)
{
    auto content = std::make_shared<std::stringstream>(std::ios::in | std::ios::out | std::ios::binary);
    fill(*content);
    content->clear();
    content->seekg(0);
    Database::Tag identified;
    identity(*content, tag, &identified);
    if (!identified)
        return;
    content->clear();
    content_ = content;
    tag_ = identified;
}

std::ostream &FromFile::operator()(std::ostream &out) const
{
    if (!path_.empty() && tag_) {
        // The whole file or a bad stream: a file that shrank or could not be
        // read to its end since it was identified gives no short content.
        const std::shared_ptr<std::istream> file = IO::StreamFactory::inputStream(path_);
        const std::int64_t length = file ? IO::Stream::length(*file) : -1;
        if (length < 0 || IO::Stream::copy_n(file->rdbuf(), out.rdbuf(), std::uint64_t(length)) != std::uint64_t(length) ||
            file->rdbuf()->sgetc() != std::char_traits<char>::eof())
            out.setstate(std::ios::badbit);
        return out;
    }
    if (!content_ || content_->fail() || !tag_) {
        out.setstate(std::ios::badbit);
        return out;
    }
    content_->clear();
    content_->seekg(0);
    if (content_->peek() != std::char_traits<char>::eof())
        out << content_->rdbuf();
    content_->clear();
    return out;
}

Database::Tag *FromFile::identity(std::istream &content, const Database::Tag &tag,
                                  Database::Tag *out)
{
    if (!StrICmp()(toPrimaryType(tag), "uvf")) {
        *out = tag;
        return out;
    }
    std::string keywords;
    if (voiceContentReader().keywords(content, tag.type, &keywords)) {
        *out = tag;
        out->type = keywords;
    } else {
        *out = Database::Tag();
    }
    return out;
}

Database::Tag *FromFile::identity(const std::shared_ptr<std::istream> &content,
                                  const Database::Tag &tag, Database::Tag *out)
{
    if (!content) {
        if (!StrICmp()(toPrimaryType(tag), "uvf"))
            *out = tag;
        else
            *out = Database::Tag();
        return out;
    }
    return identity(*content, tag, out);
}

} // namespace ContentTraits
} // namespace Application
