// The work on one field of a record, done once for every record class: the
// field's kind names the type of its member, its offset where the member
// lies inside the record.

#include "vsf_field_table.h"

#include <cstring>

namespace VSF {

UVF_KEY_INDEX::UVF_KEY_INDEX(const std::vector<std::pair<const char *, std::size_t>> &keys)
{
    std::size_t capacity = 8;
    while (capacity < 2 * keys.size())
        capacity *= 2;
    slots_.resize(capacity);
    mask_ = capacity - 1;
    for (const auto &entry : keys) {
        if (!entry.first)
            continue;
        const std::size_t size = std::strlen(entry.first);
        const std::uint32_t hash = Hash(entry.first, size);
        std::size_t at = hash & mask_;
        for (;; at = (at + 1) & mask_) {
            SLOT &slot = slots_[at];
            if (!slot.key) {
                slot.key = entry.first;
                slot.size = static_cast<std::uint32_t>(size);
                slot.hash = hash;
                slot.value = entry.second;
                break;
            }
            if (slot.hash == hash && slot.size == size && std::memcmp(slot.key, entry.first, size) == 0)
                break;  // the earlier entry of this key stays
        }
    }
}

std::uint32_t UVF_KEY_INDEX::Hash(const char *text, std::size_t size)
{
    // The size and the first and last eight bytes (a shorter key byte by
    // byte), mixed by multiplication: keys are element names, which differ
    // near their ends or in their sizes.
    std::uint64_t first = 0, last = 0;
    if (size >= 8) {
        std::memcpy(&first, text, 8);
        std::memcpy(&last, text + size - 8, 8);
    } else {
        for (std::size_t i = 0; i < size; ++i)
            first = (first << 8) | static_cast<unsigned char>(text[i]);
    }
    std::uint64_t hash = (first * 0x9E3779B97F4A7C15ull) ^ (last * 0xC2B2AE3D27D4EB4Full) ^ size;
    hash ^= hash >> 29;
    hash *= 0xBF58476D1CE4E5B9ull;
    hash ^= hash >> 32;
    return static_cast<std::uint32_t>(hash);
}

std::size_t UVF_KEY_INDEX::Find(const char *text, std::size_t size) const
{
    if (slots_.empty())
        return NONE;
    const std::uint32_t hash = Hash(text, size);
    for (std::size_t at = hash & mask_;; at = (at + 1) & mask_) {
        const SLOT &slot = slots_[at];
        if (!slot.key)
            return NONE;
        if (slot.hash == hash && slot.size == size && std::memcmp(slot.key, text, size) == 0)
            return slot.value;
    }
}

namespace FIELD_TABLE_CORE {

namespace {

bool ReadMultiLang(XML_STREAM_READER *reader, UVF_MULTI_LANG &texts)
{
    reader->ReadNextStartElement();
    return UVF_SERIALIZER::Load(reader, [reader, &texts] {
        const std::string lang = reader->Name();
        std::string *target = lang == "en"   ? &texts.en
                              : lang == "fr" ? &texts.fr
                              : lang == "es" ? &texts.es
                              : lang == "it" ? &texts.it
                              : lang == "de" ? &texts.de
                              : lang == "jp" ? &texts.jp
                                             : nullptr;
        if (target)
            *target = UVF_SERIALIZER::ReadTrimmedText(reader);
        else
            reader->ReadElementText();
        return true;
    });
}

template <class T>
void WriteValue(XUVF_RUR_C &node, DOM_ELEMENT &parent, const UVF_FIELD_CORE &field, const T &value)
{
    if constexpr (std::is_same_v<T, std::uint8_t>) {
        node.AddElement(parent, field.name, std::to_string(static_cast<unsigned>(value)));
    } else if constexpr (std::is_same_v<T, std::int32_t>) {
        node.AddElement(parent, field.name, std::to_string(value));
    } else if constexpr (std::is_same_v<T, std::uint64_t>) {
        if (field.form == UVF_FIELD_FORM::ADDRESS)
            node.AddElement(parent, field.name, UVF_ADDRESS(value));
        else
            node.AddElement(parent, field.name, UVF_HEX_DIRECT(value));
    } else if constexpr (std::is_same_v<T, double> || std::is_same_v<T, UVF_PAN> || std::is_same_v<T, UVF_EGTIME> ||
                         std::is_same_v<T, UVF_HZ>) {
        node.AddElement(parent, field.name, LIB::FormatFixed6(UVF_UNDERLYING<T>::get(value)));
    } else if constexpr (std::is_same_v<T, UVF_FILTER_TYPE>) {
        node.AddElement(parent, field.name, uvf_ConvertNumToFilterType(value));
    } else if constexpr (std::is_same_v<T, UVF_SUS_MODE>) {
        node.AddElement(parent, field.name, uvf_ConvertNumToSustainMode(value));
    } else if constexpr (std::is_same_v<T, UVF_LFO_WAVE_TYPE>) {
        node.AddElement(parent, field.name, uvf_ConvertNumToLfoWaveType(value));
    } else if constexpr (std::is_same_v<T, UVF_NAND_FLASH>) {
        node.AddElement(parent, field.name, uvf_ConvertNumToNANDFlashType(value));
    } else if constexpr (std::is_same_v<T, UVF_WAVE_TYPE>) {
        node.AddElement(parent, field.name, uvf_ConvertNumToWaveType(value));
    } else if constexpr (std::is_same_v<T, UVF_WAVE_PLACEMENT>) {
        node.AddElement(parent, field.name, uvf_ConvertNumToWavePlacement(value));
    } else if constexpr (std::is_same_v<T, UVF_CHIP_TYPE>) {
        node.AddElement(parent, field.name, uvf_ConvertNumToChipType(value));
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!field.skipWhenEmpty || !value.empty())
            node.AddElement(parent, field.name, value);
    } else {
        node.AddElement(parent, field.name, value);
    }
}

}  // namespace

bool Read(const UVF_FIELD_CORE &field, UVF_SERIALIZER &node, XML_STREAM_READER *reader, void *record,
          const std::string &name, std::uint32_t code, const char *file, const UVF_VERSION &version)
{
    return WithType(field.kind, [&](auto type) -> bool {
        using T = typename decltype(type)::type;
        if constexpr (std::is_void_v<T>) {
            ReadNumber<std::int32_t>(reader->ReadElementText(), name, code, 10, file);
            return true;
        } else {
            T &value = At<T>(field, record);
            if constexpr (std::is_same_v<T, std::uint8_t>) {
                const std::int32_t number = ReadNumber<std::int32_t>(reader->ReadElementText(), name, code, 10, file);
                value = static_cast<std::uint8_t>(number & 0xFF);
            } else if constexpr (std::is_same_v<T, std::int32_t>) {
                value = ReadNumber<std::int32_t>(reader->ReadElementText(), name, code, 10, file);
            } else if constexpr (std::is_same_v<T, std::uint64_t>) {
                const std::string text = reader->ReadElementText();
                if (field.form == UVF_FIELD_FORM::ADDRESS) {
                    value = ReadNumber<std::uint64_t>(text, name, code, 16, file);
                } else {
                    const std::int32_t number = ReadNumber<std::int32_t>(text, name, code, 16, file);
                    value = static_cast<std::uint64_t>(static_cast<std::uint32_t>(number)) & 0xFFFFu;
                }
            } else if constexpr (std::is_same_v<T, double> || IS_REAL<T>::value) {
                value = T(ReadNumber<double>(reader->ReadElementText(), name, code, 10, file));
            } else if constexpr (std::is_same_v<T, UVF_LFO_WAVE_TYPE>) {
                node.ReadElement(reader, value, version);
            } else if constexpr (std::is_same_v<T, UVF_TABLE> || std::is_same_v<T, UVF_TABLE_SENS> ||
                                 std::is_same_v<T, UVF_CNTN_DATA> || std::is_same_v<T, UVF_TEXT_AND_NUMBER>) {
                auto *tables = dynamic_cast<UVF_COMPLEX_SERIALIZER *>(&node);
                if (!tables)
                    return false;  // only a node with tables reads them
                if constexpr (std::is_same_v<T, UVF_TEXT_AND_NUMBER>)
                    return tables->LoadTextAndNumber(version, reader, value);
                else
                    return tables->LoadTABLE(version, reader, &value);
            } else if constexpr (std::is_same_v<T, UVF_MULTI_LANG>) {
                return ReadMultiLang(reader, value);
            } else if constexpr (std::is_same_v<T, std::string>) {
                std::string text;
                node.ReadElement(reader, text);
                if (field.accepts && !field.accepts(text)) {
                    LIB::Log(VMSG::LEVEL_ERROR, code, name + ": Invalid value.", file, __LINE__);
                    return false;
                }
                value = text;
            } else {
                // Flags, enumerations and base64 texts accept any text.
                node.ReadElement(reader, value);
            }
            return true;
        }
    });
}

void Write(const UVF_FIELD_CORE &field, XUVF_RUR_C &node, DOM_ELEMENT &parent, const void *record)
{
    WithType(field.kind, [&](auto type) {
        using T = typename decltype(type)::type;
        if constexpr (!std::is_void_v<T>)
            WriteValue(node, parent, field, At<T>(field, record));
    });
}

bool Equal(const UVF_FIELD_CORE &field, const void *left, const void *right)
{
    return WithType(field.kind, [&](auto type) -> bool {
        using T = typename decltype(type)::type;
        if constexpr (std::is_void_v<T>) {
            return true;
        } else {
            const T &a = At<T>(field, left);
            const T &b = At<T>(field, right);
            if constexpr (std::is_same_v<T, UVF_FLAG>)
                return (a != 0) == (b != 0);
            else if constexpr (std::is_same_v<T, UVF_TABLE_SENS>)
                return a == b && a.sens == b.sens;
            else if constexpr (std::is_same_v<T, UVF_CNTN_DATA>)
                return SameContent(a, b);
            else if constexpr (std::is_same_v<T, UVF_TABLE>)
                return a == b;
            else if constexpr (std::is_same_v<T, UVF_TEXT_AND_NUMBER>)
                return a.text == b.text && a.number == b.number;
            else if constexpr (std::is_class_v<T> && !std::is_same_v<T, std::string> &&
                               !std::is_same_v<T, UVF_BASE64BINARY> && !std::is_same_v<T, UVF_MULTI_LANG>)
                return UVF_UNDERLYING<T>::get(a) == UVF_UNDERLYING<T>::get(b);
            else
                return a == b;
        }
    });
}

void Copy(const UVF_FIELD_CORE &field, void *to, const void *from)
{
    WithType(field.kind, [&](auto type) {
        using T = typename decltype(type)::type;
        if constexpr (!std::is_void_v<T>)
            At<T>(field, to) = At<T>(field, static_cast<const void *>(from));
    });
}

bool SameContent(const UVF_CNTN_DATA &a, const UVF_CNTN_DATA &b)
{
    UVF_CNTN_DATA c = b;
    c.packagedNumber = a.packagedNumber;
    return a == c;
}

}  // namespace FIELD_TABLE_CORE
}  // namespace VSF
