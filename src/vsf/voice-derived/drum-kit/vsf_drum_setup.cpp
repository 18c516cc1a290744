// The drum setup of a drum-kit element: its field table, record bytes and
// voice-file section.

#include "vsf_drum_setup.h"

namespace VSF {

UVF_DRUM_SETUP::~UVF_DRUM_SETUP() = default;

bool UVF_DRUM_SETUP::compare(const UVF_DRUM_SETUP &other) const
{
    return Table().Equal(*this, other);
}

const UVF_FIELD_TABLE<UVF_DRUM_SETUP> &UVF_DRUM_SETUP::Table()
{
    using R = UVF_DRUM_SETUP;
    static const UVF_FIELD_TABLE<R> table({{"pitchCoarse", &R::pitchCoarse},
                                           {"pitchFine", &R::pitchFine},
                                           {"level", &R::level},
                                           {"alternateGroup", &R::alternateGroup},
                                           {"pan", &R::pan},
                                           {"reverbSend", &R::reverbSend},
                                           {"chorusSend", &R::chorusSend},
                                           {"keyAssign", &R::keyAssign},
                                           {"rcvNoteOff", &R::rcvNoteOff},
                                           {"rcvNoteOn", &R::rcvNoteOn},
                                           {"filterCutoffFrequency", &R::filterCutoffFrequency},
                                           {"filterResonance", &R::filterResonance},
                                           {"egAttack", &R::egAttack},
                                           {"egDecay1", &R::egDecay1},
                                           {"egDecay2", &R::egDecay2},
                                           {"velocitySensPitch", &R::velocitySensPitch},
                                           {"velocitySensCutoff", &R::velocitySensCutoff}},
                                          0x10700u, nullptr);
    return table;
}

void UVF_DRUM_SETUP::Encode(BIN_SINK &sink) const
{
    const std::uint8_t bytes[RECORD_SIZE] = {
        pitchCoarse, pitchFine, level, alternateGroup, pan, reverbSend, chorusSend, 0x7F,
        keyAssign, rcvNoteOff, rcvNoteOn, filterCutoffFrequency, filterResonance, egAttack, egDecay1, egDecay2,
        0x40, 0x40, 0x0C, 0x36, 0x00, 0x40, velocitySensPitch, velocitySensCutoff};
    for (unsigned i = 0; i < RECORD_SIZE; ++i)
        sink.Put8(static_cast<std::uint8_t>(bytes[i] & 0x7F));
}

DRUM_SETUP_SECTION::~DRUM_SETUP_SECTION() = default;

bool DRUM_SETUP_SECTION::Load(XML_STREAM_READER *reader, const UVF_VERSION &version)
{
    children_ = 0;
    inside_ = false;
    const bool result = UVF_SERIALIZER::Load(reader, version);
    return result && children_ > 0;
}

bool DRUM_SETUP_SECTION::SetPrm(const UVF_VERSION &version, XML_STREAM_READER *reader)
{
    const std::string name = reader->Name();
    if (name == ELEMENT && !inside_) {
        inside_ = true;
        return true;
    }
    ++children_;
    bool result = true;
    if (UVF_DRUM_SETUP::Table().Read(*this, reader, setup_, name, result, version))
        return result;
    return SkipElement(reader);
}

DOM_DOCUMENT DRUM_SETUP_SECTION::MakeUVF()
{
    DOM_DOCUMENT document = Document();
    document.Clear();
    DOM_ELEMENT root = document.CreateElement(ELEMENT);
    document.AppendChild(root);
    UVF_DRUM_SETUP::Table().Write(*this, root, setup_);
    return document;
}

unsigned int DRUM_SETUP_SECTION::MakeBin(std::ostream &os, const UVF_BINARY_SETTING &setting)
{
    BIN_SINK sink(&os, GetWordEndian(setting.endian));
    setup_.Encode(sink);
    return UVF_DRUM_SETUP::RECORD_SIZE;
}

}  // namespace VSF
