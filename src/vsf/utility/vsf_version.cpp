#include "vsf/utility/vsf_version.h"

#include "vsf/utility/vsf_lib.h"

#include <stdexcept>

#define VSF_UNIT_FILE "vsf/utility/vsf_version"

namespace VSF {

#define VSF_NAMED_VERSION(Type, Name, Major, Minor) \
    const Type &Type::Name()                         \
    {                                                \
        static const Type version{Major, Minor};     \
        return version;                              \
    }

VSF_NAMED_VERSION(UVF_VERSION, Version0_1, 0, 1)
VSF_NAMED_VERSION(UVF_VERSION, Version1_1, 1, 1)
VSF_NAMED_VERSION(UVF_VERSION, Version1_2, 1, 2)
VSF_NAMED_VERSION(UVF_VERSION, Version1_3, 1, 3)
VSF_NAMED_VERSION(UVF_VERSION, Version1_4, 1, 4)
VSF_NAMED_VERSION(UVF_VERSION, Version1_7, 1, 7)
VSF_NAMED_VERSION(UVF_VERSION, Version1_9, 1, 9)
VSF_NAMED_VERSION(UVF_VERSION, LatestVersion, 1, 10)
VSF_NAMED_VERSION(UVF_VERSION, UndefinedVersion, 0xFFFF, 0xFFFF)

VSF_NAMED_VERSION(UVF_BINARY_VERSION, Version0_50, 0, 50)
VSF_NAMED_VERSION(UVF_BINARY_VERSION, Version1_0, 1, 0)
VSF_NAMED_VERSION(UVF_BINARY_VERSION, Version1_1, 1, 1)
VSF_NAMED_VERSION(UVF_BINARY_VERSION, Version1_2, 1, 2)

const UVF_BINARY_VERSION &UVF_BINARY_VERSION::LatestVersion()
{
    return Version1_2();
}

#undef VSF_NAMED_VERSION

namespace LIB {

UVF_VERSION ConvertStringToUvfVersion(const std::string &text)
{
    if (text == "0.01")
        return UVF_VERSION::Version0_1();
    const std::vector<std::string> fields = SplitString(text, ".");
    try {
        // A text without "." has no minor field: it is no version.
        if (fields.size() < 2)
            throw std::invalid_argument("version");
        const std::int32_t major = Stoi(fields[0]);
        const std::int32_t minor = Stoi(fields[1]);
        return UVF_VERSION{static_cast<std::uint16_t>(major), static_cast<std::uint16_t>(minor)};
    } catch (const std::invalid_argument &) {
        VSF_LOG(VMSG::LEVEL_ERROR, MSGCODE_VOICEDATA, "version: Invalid argument.");
    } catch (const std::out_of_range &) {
        VSF_LOG(VMSG::LEVEL_ERROR, MSGCODE_VOICEDATA, "version: Out of range.");
    } catch (const std::bad_alloc &) {
        throw;
    } catch (...) {
        VSF_LOG(VMSG::LEVEL_ERROR, MSGCODE_VOICEDATA, "version: Unknown.");
    }
    return UVF_VERSION::UndefinedVersion();
}

std::string ConvertUvfVersionToString(const UVF_VERSION &version)
{
    return std::to_string(version.major) + "." + std::to_string(version.minor);
}

}  // namespace LIB
}  // namespace VSF
