#include "vsf/voice_base/vsf_uvf_read_util.h"

#include <stdexcept>

#include "vsf/utility/vsf_lib.h"
#include "vsf/utility/vsf_msg.h"
#include "vsf/voice_base/vsf_xml_stream.h"

#define VSF_UNIT_FILE "ext/src/vsf/voicedata/voice_base/vsf_uvf_serializer"

namespace VSF {

namespace {

void Report(const std::string &name, const char *what, std::uint32_t code)
{
    LIB::Log(VMSG::LEVEL_ERROR, code, name + what, VSF_UNIT_FILE, __LINE__);
}

}  // namespace

double ConvertReal(const std::string &text, const std::string &name, std::uint32_t code)
{
    try {
        return LIB::Stod(text);
    } catch (const std::invalid_argument &) {
        Report(name, ": Invalid value.", code);
        throw;
    } catch (const std::out_of_range &) {
        Report(name, ": Out of range.", code);
        throw;
    }
}

std::int32_t ConvertInt(const std::string &text, const std::string &name, std::uint32_t code)
{
    try {
        return LIB::Stoi(text);
    } catch (const std::invalid_argument &) {
        Report(name, ": Invalid value.", code);
        throw;
    } catch (const std::out_of_range &) {
        Report(name, ": Out of range.", code);
        throw;
    }
}

double ReadElementReal(XML_STREAM_READER *reader, const std::string &name, std::uint32_t code)
{
    return ConvertReal(reader->ReadElementText(), name, code);
}

std::int32_t ReadElementInt(XML_STREAM_READER *reader, const std::string &name, std::uint32_t code)
{
    return ConvertInt(reader->ReadElementText(), name, code);
}

bool ReadNumberAttribute(XML_STREAM_READER *reader, const std::string &name, std::uint32_t code,
                         std::uint16_t &out)
{
    const std::string text = reader->AttributeValue(name);
    if (text.empty()) {
        LIB::Log(VMSG::LEVEL_WARNING, code, name + ": Empty.", VSF_UNIT_FILE, __LINE__);
        return false;
    }
    out = static_cast<std::uint16_t>(ConvertInt(text, name, code) & 0xFFFF);
    return true;
}

}  // namespace VSF
