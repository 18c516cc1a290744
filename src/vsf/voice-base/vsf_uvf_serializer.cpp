#include "vsf_uvf_serializer.h"
#include "vsf_uvf_read_util.h"

#include "vsf/utility/vsf_lib.h"
#include "vsf/utility/vsf_msg.h"

#define VSF_UNIT_FILE "vsf/voice_base/vsf_uvf_serializer"

namespace VSF {

namespace {

// Element loops run nested, one per compound element. A broken input is
// reported once, by the first loop that meets it, however many enclosing
// loops then fail with it.
thread_local int loopDepth = 0;
thread_local bool syntaxErrorReported = false;

void SyntaxError()
{
    if (syntaxErrorReported)
        return;
    syntaxErrorReported = true;
    VSF_LOG(VMSG::LEVEL_ERROR, MSGCODE_VOICEDATA, "UVF: syntax error.");
}

class LOOP_DEPTH {
public:
    LOOP_DEPTH()
    {
        if (loopDepth++ == 0)
            syntaxErrorReported = false;
    }
    ~LOOP_DEPTH() { --loopDepth; }
    LOOP_DEPTH(const LOOP_DEPTH &) = delete;
    LOOP_DEPTH &operator=(const LOOP_DEPTH &) = delete;
};

}  // namespace

bool UVF_SERIALIZER::Load(XML_STREAM_READER *reader, const UVF_VERSION &version)
{
    return Load(reader, [this, reader, &version] { return SetPrm(version, reader); });
}

bool UVF_SERIALIZER::Load(XML_STREAM_READER *reader, const std::function<bool()> &onElement)
{
    if (!reader)
        return false;
    const LOOP_DEPTH depth;
    if (reader->TokenType() != XML_STREAM_READER::START_ELEMENT) {
        // A compound element's reader moves to the first child before the
        // loop: when the input broke or ended there, that is the file's
        // fault and is reported as such.
        if (reader->TokenType() == XML_STREAM_READER::INVALID)
            SyntaxError();
        return false;
    }
    if (reader->AtEnd())
        return true;
    bool result = true;
    for (;;) {
        switch (reader->TokenType()) {
        case XML_STREAM_READER::CHARACTERS:
        case XML_STREAM_READER::COMMENT:
        case XML_STREAM_READER::DTD:
        case XML_STREAM_READER::ENTITY_REFERENCE:
        case XML_STREAM_READER::PROCESSING_INSTRUCTION:
            break;
        case XML_STREAM_READER::START_DOCUMENT:
        case XML_STREAM_READER::START_ELEMENT:
            result = onElement();
            // A callback that failed on a broken input (an element passed
            // over to the input's end) leaves the report to the loop.
            if (!result && reader->TokenType() == XML_STREAM_READER::INVALID)
                SyntaxError();
            break;
        case XML_STREAM_READER::END_DOCUMENT:
        case XML_STREAM_READER::END_ELEMENT:
            return true;
        default:
            SyntaxError();
            result = false;
            break;
        }
        reader->ReadNext();
        if (!result)
            return false;
        if (reader->AtEnd()) {
            // The input ended (or failed) inside the element: the element's
            // end tag was never seen, so what was read is not the whole file.
            if (reader->TokenType() != XML_STREAM_READER::END_DOCUMENT) {
                SyntaxError();
                return false;
            }
            return result;
        }
    }
}

bool UVF_SERIALIZER::SkipElement(XML_STREAM_READER *reader)
{
    if (!reader || reader->TokenType() != XML_STREAM_READER::START_ELEMENT)
        return false;
    long depth = 1;
    while (depth > 0) {
        if (reader->AtEnd())
            return false;
        switch (reader->ReadNext()) {
        case XML_STREAM_READER::START_ELEMENT:
            ++depth;
            break;
        case XML_STREAM_READER::END_ELEMENT:
            --depth;
            break;
        case XML_STREAM_READER::NO_TOKEN:
        case XML_STREAM_READER::INVALID:
        case XML_STREAM_READER::END_DOCUMENT:
            return false;
        default:
            break;
        }
    }
    return true;
}

void UVF_SERIALIZER::ReadAttribute(const std::string &name, XML_STREAM_READER *reader, unsigned short &out) const
{
    const std::string text = reader->AttributeValue(name);
    if (text.empty())
        throw NO_ATTRIBUTE;
    out = static_cast<unsigned short>(static_cast<std::uint32_t>(ReadNumber<std::int32_t>(text, name, MSGCODE_VOICEDATA)) &
                                      0xFFFFu);
}

std::string UVF_SERIALIZER::Trim(const std::string &text)
{
    static const char blanks[] = " \t\r\n";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return std::string();
    const auto last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

std::string UVF_SERIALIZER::ReadTrimmedText(XML_STREAM_READER *reader)
{
    return Trim(reader->ReadElementText());
}

void UVF_SERIALIZER::ReadElement(XML_STREAM_READER *reader, std::string &out) const
{
    out = ReadTrimmedText(reader);
}

void UVF_SERIALIZER::ReadElement(XML_STREAM_READER *reader, UVF_FLAG &out) const
{
    out = ReadTrimmedText(reader) == "ON" ? 1 : 0;
}

void UVF_SERIALIZER::ReadElement(XML_STREAM_READER *reader, UVF_NOTE &out) const
{
    out = uvf_ConvertNoteToNum(ReadTrimmedText(reader));
}

void UVF_SERIALIZER::ReadElement(XML_STREAM_READER *reader, UVF_NAND_FLASH &out) const
{
    out = uvf_ConvertNANDFlashTypeToNum(ReadTrimmedText(reader));
}

void UVF_SERIALIZER::ReadElement(XML_STREAM_READER *reader, UVF_WAVE_TYPE &out) const
{
    out = uvf_ConvertWaveTypeToNum(ReadTrimmedText(reader));
}

void UVF_SERIALIZER::ReadElement(XML_STREAM_READER *reader, UVF_WAVE_PLACEMENT &out) const
{
    out = uvf_ConvertWavePlacementToNum(ReadTrimmedText(reader));
}

void UVF_SERIALIZER::ReadElement(XML_STREAM_READER *reader, UVF_CHIP_TYPE &out) const
{
    out = uvf_ConvertChipTypeToNum(ReadTrimmedText(reader));
}

void UVF_SERIALIZER::ReadElement(XML_STREAM_READER *reader, UVF_BASE64BINARY &out) const
{
    out.SetText(ReadTrimmedText(reader));
}

void UVF_SERIALIZER::ReadElement(XML_STREAM_READER *reader, UVF_FILTER_TYPE &out) const
{
    out = uvf_ConvertFilterTypeToNum(ReadTrimmedText(reader));
}

void UVF_SERIALIZER::ReadElement(XML_STREAM_READER *reader, UVF_SUS_MODE &out) const
{
    out = uvf_ConvertSustainModeToNum(ReadTrimmedText(reader));
}

void UVF_SERIALIZER::ReadElement(XML_STREAM_READER *reader, UVF_LFO_WAVE_TYPE &out, const UVF_VERSION &version) const
{
    const std::string text = ReadTrimmedText(reader);
    out = version <= UVF_VERSION::Version1_1() ? uvf_ConvertLfoWaveTypeToNum_v110(text)
                                                : uvf_ConvertLfoWaveTypeToNum(text);
}

}  // namespace VSF
