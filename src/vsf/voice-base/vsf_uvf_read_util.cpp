#include "vsf_uvf_read_util.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <type_traits>

#include "vsf/utility/vsf_lib.h"
#include "vsf/utility/vsf_msg.h"
#include "vsf_xml_stream.h"

#define VSF_UNIT_FILE "vsf/voice_base/vsf_uvf_read_util"

namespace VSF {

namespace {

template <class T>
T Convert(const std::string &text, int base)
{
    if constexpr (std::is_same_v<T, double>) {
        const double value = LIB::Stod(text);
        if (!std::isfinite(value))
            throw std::invalid_argument("not a finite number");
        return value;
    } else if constexpr (std::is_same_v<T, std::uint64_t>) {
        return LIB::Stoull(text, base);
    } else {
        const std::int64_t value = LIB::Stoll(text, base);
        if (value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max())
            throw std::out_of_range("number");
        return static_cast<T>(value);
    }
}

}  // namespace

template <class T>
T ReadNumber(const std::string &text, const std::string &name, std::uint32_t code, int base, const char *file)
{
    const char *unit = file ? file : VSF_UNIT_FILE;
    try {
        return Convert<T>(text, base);
    } catch (const std::invalid_argument &) {
        LIB::Log(VMSG::LEVEL_ERROR, code, name + ": Invalid value.", unit, __LINE__);
        throw;
    } catch (const std::out_of_range &) {
        LIB::Log(VMSG::LEVEL_ERROR, code, name + ": Out of range.", unit, __LINE__);
        throw;
    }
}

template std::int32_t ReadNumber<std::int32_t>(const std::string &, const std::string &, std::uint32_t, int,
                                               const char *);
template std::int64_t ReadNumber<std::int64_t>(const std::string &, const std::string &, std::uint32_t, int,
                                               const char *);
template std::uint64_t ReadNumber<std::uint64_t>(const std::string &, const std::string &, std::uint32_t, int,
                                                 const char *);
template double ReadNumber<double>(const std::string &, const std::string &, std::uint32_t, int, const char *);

double ReadElementReal(XML_STREAM_READER *reader, const std::string &name, std::uint32_t code)
{
    return ReadNumber<double>(reader->ReadElementText(), name, code);
}

std::int32_t ReadElementInt(XML_STREAM_READER *reader, const std::string &name, std::uint32_t code)
{
    return ReadNumber<std::int32_t>(reader->ReadElementText(), name, code);
}

bool ReadNumberAttribute(XML_STREAM_READER *reader, const NUMBER_ATTRIBUTE &rule, std::uint32_t code,
                         std::int32_t &out)
{
    const std::string text = reader->AttributeValue(rule.name);
    const std::string name = rule.label ? rule.label : rule.name;
    if (text.empty()) {
        LIB::Log(rule.emptyLevel, code, name + ": Empty.", VSF_UNIT_FILE, __LINE__);
        return false;
    }
    if (rule.bad == BAD_NUMBER::THROW) {
        out = ReadNumber<std::int32_t>(text, name, code);
        return true;
    }
    try {
        out = LIB::Stoi(text);
        return true;
    } catch (const std::invalid_argument &) {
        LIB::Log(VMSG::LEVEL_ERROR, code, name + ": Invalid argument.", VSF_UNIT_FILE, __LINE__);
    } catch (const std::out_of_range &) {
        LIB::Log(VMSG::LEVEL_ERROR, code, name + ": Out of range.", VSF_UNIT_FILE, __LINE__);
    }
    return false;
}

}  // namespace VSF
