#include "vsf_xuvf_rur.h"

#include "vsf/utility/vsf_enum_text.h"
#include "vsf/utility/vsf_lib.h"
#include "vsf_uvf_read_util.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace VSF {

void XUVF_RUR_C::OutputUVF(const char *path, int indent, bool append)
{
    if (!path)
        return;
    if (!append) {
        Document().WriteXml(path, static_cast<std::uint32_t>(std::max(indent, 0)));
        return;
    }
    const std::string text = GetText(indent);
    std::ofstream out(path, std::ios::binary | std::ios::app);
    if (out)
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void XUVF_RUR_C::MakeUvfHeader()
{
    Document().AppendChild(Document().CreateProcessingInstruction("xml", "version =\"1.0\" encoding=\"UTF-8\""));
}

std::string XUVF_RUR_C::GetText(int indent) const
{
    return Document().ToString(indent);
}

DOM_DOCUMENT &XUVF_RUR_C::Document()
{
    if (!document_)
        document_ = std::make_unique<DOM_DOCUMENT>();
    return *document_;
}

const DOM_DOCUMENT &XUVF_RUR_C::Document() const
{
    if (document_)
        return *document_;
    // Nothing was ever built: any empty document reads the same.
    static thread_local const DOM_DOCUMENT empty;
    return empty;
}

void XUVF_RUR_C::AddElement(DOM_ELEMENT &parent, const char *name, const std::string &text)
{
    Document().AppendTextElement(parent, name, text);
}

void XUVF_RUR_C::AddElement(DOM_ELEMENT &parent, const char *name, const char *text)
{
    AddElement(parent, name, std::string(text ? text : ""));
}

void XUVF_RUR_C::AddElement(DOM_ELEMENT &parent, const char *name, std::string &text)
{
    AddElement(parent, name, text.c_str());
}

void XUVF_RUR_C::AddElement(DOM_ELEMENT &parent, const char *name, UVF_DB value)
{
    AddElement(parent, name, LIB::FormatFixed6(value));
}

void XUVF_RUR_C::AddElement(DOM_ELEMENT &parent, const char *name, UVF_NOTE note)
{
    const std::int32_t n = std::clamp<std::int32_t>(note, 0, 127);
    AddElement(parent, name, uvf_ConvertNumToNote(n));
}

void XUVF_RUR_C::AddElement(DOM_ELEMENT &parent, const char *name, UVF_CENT value)
{
    AddElement(parent, name, LIB::FormatFixed6(value));
}

void XUVF_RUR_C::AddElement(DOM_ELEMENT &parent, const char *name, UVF_FLAG flag)
{
    AddElement(parent, name, flag.value ? "ON" : "OFF");
}

void XUVF_RUR_C::AddElement(DOM_ELEMENT &parent, const char *name, UVF_RATE_CENT value)
{
    AddElement(parent, name, LIB::FormatFixed6(value));
}

void XUVF_RUR_C::AddElement(DOM_ELEMENT &parent, const char *name, UVF_RATE_DB value)
{
    AddElement(parent, name, LIB::FormatFixed6(value));
}

void XUVF_RUR_C::AddElement(DOM_ELEMENT &parent, const char *name, UVF_ADDRESS value)
{
    AddElement(parent, name, LIB::FormatHexEven(value));
}

void XUVF_RUR_C::AddElement(DOM_ELEMENT &parent, const char *name, UVF_HEX_DIRECT value)
{
    AddElement(parent, name, LIB::FormatHexEven(value));
}

void XUVF_RUR_C::AddElement(DOM_ELEMENT &parent, const char *name, const UVF_BASE64BINARY &value)
{
    AddElement(parent, name, value.Text());
}

void XUVF_RUR_C::AddElement(DOM_ELEMENT &parent, const char *name, const UVF_TABLE &table)
{
    DOM_ELEMENT element = Document().CreateElement(name ? name : "");
    element.SetAttribute("number", table.number);
    parent.AppendChild(element);
    MakeTableData(element, table);
}

void XUVF_RUR_C::AddElement(DOM_ELEMENT &parent, const char *name, const UVF_TABLE_SENS &table)
{
    DOM_ELEMENT element = Document().CreateElement(name ? name : "");
    element.SetAttribute("number", table.number);
    parent.AppendChild(element);
    MakeTableData(element, table);
    AddElement(element, "sens", std::to_string(table.sens));
}

void XUVF_RUR_C::AddElement(DOM_ELEMENT &parent, const char *name, const UVF_CNTN_DATA &data)
{
    DOM_ELEMENT element = Document().CreateElement(name ? name : "");
    element.SetAttribute("number", data.number);
    parent.AppendChild(element);
    AddElement(element, "idNumber", std::to_string(data.idNumber));
    AddElement(element, "name", data.name);
    AddElement(element, "sampleSize", std::to_string(data.sampleSize));
    AddElement(element, "timeResolution", std::to_string(data.timeResolution));
    AddElement(element, "loopStart", std::to_string(data.loopStart));
    AddElement(element, "loopEnd", std::to_string(data.loopEnd));
    std::string samples;
    for (const std::int32_t v : data.data) {
        samples += std::to_string(v);
        samples += ' ';
    }
    AddElement(element, "data", samples);
}

void XUVF_RUR_C::AddElement(DOM_ELEMENT &parent, const char *name, const UVF_MULTI_LANG &texts)
{
    DOM_ELEMENT element = Document().CreateElement(name ? name : "");
    parent.AppendChild(element);
    AddElement(element, "en", texts.en);
    AddElement(element, "fr", texts.fr);
    AddElement(element, "es", texts.es);
    AddElement(element, "it", texts.it);
    AddElement(element, "de", texts.de);
    AddElement(element, "jp", texts.jp);
}

void XUVF_RUR_C::AddElement(DOM_ELEMENT &parent, const char *name, const UVF_TEXT_AND_NUMBER &value)
{
    if (!value.present)
        return;
    DOM_ELEMENT element = Document().CreateElement(name ? name : "");
    parent.AppendChild(element);
    AddElement(element, "text", value.text);
    AddElement(element, "number", std::to_string(value.number));
}

void XUVF_RUR_C::MakeTableData(DOM_ELEMENT &element, const UVF_TABLE &table)
{
    AddElement(element, "name", table.name);
    switch (table.kind) {
    case UVF_TABLE::KIND_PRESET:
        AddElement(element, "presetTable", std::to_string(table.PresetNumber()));
        break;
    case UVF_TABLE::KIND_DATA: {
        std::string values;
        for (int i = 0; i < UVF_TABLE::DATA_SIZE; ++i) {
            values += std::to_string(table.Data(i));
            values += ' ';
        }
        AddElement(element, "table", values);
        break;
    }
    case UVF_TABLE::KIND_BREAK_POINT: {
        const auto writePoint = [&](std::int32_t index, std::int32_t value) {
            DOM_ELEMENT bp = Document().CreateElement("bp");
            element.AppendChild(bp);
            AddElement(bp, "index", std::to_string(index));
            AddElement(bp, "value", std::to_string(value));
        };
        if (table.bpNum == 0) {
            writePoint(0, 0);
        } else {
            // The table holds at most 31 points; a larger count is not real.
            const int count = std::min(table.bpNum, UVF_TABLE::MAX_BREAK_POINTS);
            for (int i = 0; i < count; ++i) {
                const UVF_TABLE::BREAK_POINT p = table.BreakPoint(i);
                writePoint(p.index, p.value);
            }
        }
        break;
    }
    default:
        AddElement(element, "presetTable", "-1");
        break;
    }
    AddElement(element, "idNumber", std::to_string(table.idNumber));
}

std::vector<std::int32_t> XUVF_RUR_C::SplitContinuousDataString(const std::string &text, const std::string &name,
                                                                std::uint32_t code)
{
    std::vector<std::int32_t> values;
    std::string piece;
    for (const char c : text) {
        if (c == ' ') {
            if (!piece.empty())
                values.push_back(ReadNumber<std::int32_t>(piece, name, code));
            piece.clear();
        } else {
            piece += c;
        }
    }
    if (!piece.empty())
        values.push_back(ReadNumber<std::int32_t>(piece, name, code));
    return values;
}

}  // namespace VSF
