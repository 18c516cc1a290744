#pragma once
// Helpers for the tests of the voice tree: reading a node from XML text,
// writing a node's element as text, and binary settings.

#include <sstream>
#include <string>

#include "vsf/support/XmlText.h"
#include "vsf/voice-base/vsf_uvf_serializer.h"

namespace VsfTest {

// Reads `node` from the first element named `root` of `xml`.
inline bool ReadNode(VSF::UVF_SERIALIZER &node, const std::string &xml, const std::string &root,
                     const VSF::UVF_VERSION &version = VSF::UVF_VERSION::LatestVersion())
{
    // Node elements carry "xsi:type": give the prefixes their declarations.
    XmlText text("<fragment xmlns:xsi=\"x\" xmlns:uvf=\"u\">" + xml + "</fragment>");
    if (!text.moveTo(root))
        return false;
    return node.Load(&text.reader, version);
}

// The node's element as XML text (indent 0).
inline std::string WriteNode(VSF::UVF_SERIALIZER &node)
{
    return node.MakeUVF().ToString(0);
}

inline VSF::UVF_BINARY_SETTING Setting(bool littleEndian = false,
                                       VSF::UVF_BINARY_VERSION version = VSF::UVF_BINARY_VERSION::LatestVersion())
{
    VSF::UVF_BINARY_SETTING setting;
    setting.endian = littleEndian ? VSF::ENDIAN_LITTLE : VSF::ENDIAN_BIG;
    setting.version = version;
    return setting;
}

// The bytes as hexadecimal pairs separated by blanks ("7F 00 7F 01").
inline std::string Hex(const std::string &bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        if (!out.empty())
            out += ' ';
        out += digits[c >> 4];
        out += digits[c & 0xF];
    }
    return out;
}

// A data table whose 128 values are all `value`.
inline VSF::UVF_TABLE_SENS DataTable(std::int8_t value)
{
    VSF::UVF_TABLE_SENS table;
    table.kind = VSF::UVF_TABLE::KIND_DATA;
    for (int i = 0; i < 128; ++i)
        table.SetData(i, value);
    return table;
}

}  // namespace VsfTest
