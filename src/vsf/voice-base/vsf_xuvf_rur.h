#pragma once
// The XML builder every writer of the voice file derives from.
//
// Each object owns one document (never shared with a copy), made when it
// is first used. A writer's MakeUVF clears it, builds its element in it and
// hands the document out; the parent appends the child's root element to
// its own tree. AddElement
// appends to `parent` one child element `name` holding the value in its
// voice-file text form; there is one overload per value type, so the text
// form of each type is fixed here for the whole library. Numbers are written
// in the C locale.

#include "vsf/utility/vsf_types.h"
#include "vsf_dom.h"
#include "vsf_uvf_table.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace VSF {

class XUVF_RUR_C {
public:
    XUVF_RUR_C() = default;
    // A copy starts with a document of its own.
    XUVF_RUR_C(const XUVF_RUR_C &) {}
    XUVF_RUR_C &operator=(const XUVF_RUR_C &) { return *this; }
    virtual ~XUVF_RUR_C() = default;

    // Writes GetText(indent) to `path`: appended when `append` is set,
    // otherwise replacing the file (written aside and renamed). A file that
    // cannot be written is left as it was; nothing is reported.
    virtual void OutputUVF(const char *path, int indent, bool append);
    // Appends the XML declaration (target "xml", data
    // `version ="1.0" encoding="UTF-8"`) to the document.
    virtual void MakeUvfHeader();
    virtual std::string GetText(int indent) const;

    // Text, unchanged (a std::string up to its first zero byte).
    virtual void AddElement(DOM_ELEMENT &parent, const char *name, const std::string &text);
    virtual void AddElement(DOM_ELEMENT &parent, const char *name, const char *text);
    virtual void AddElement(DOM_ELEMENT &parent, const char *name, std::string &text);
    // "%.6f": 1200 -> "1200.000000", -0.0625 -> "-0.062500".
    virtual void AddElement(DOM_ELEMENT &parent, const char *name, UVF_DB value);
    // The note name "C-2" .. "G8"; below 0 "C-2", above 127 "G8".
    virtual void AddElement(DOM_ELEMENT &parent, const char *name, UVF_NOTE note);
    virtual void AddElement(DOM_ELEMENT &parent, const char *name, UVF_CENT value);
    // "ON" when non-zero, else "OFF".
    virtual void AddElement(DOM_ELEMENT &parent, const char *name, UVF_FLAG flag);
    virtual void AddElement(DOM_ELEMENT &parent, const char *name, UVF_RATE_CENT value);
    virtual void AddElement(DOM_ELEMENT &parent, const char *name, UVF_RATE_DB value);
    // Lower-case hexadecimal, even number of digits: 0 -> "00", 0xF -> "0f".
    virtual void AddElement(DOM_ELEMENT &parent, const char *name, UVF_ADDRESS value);
    virtual void AddElement(DOM_ELEMENT &parent, const char *name, UVF_HEX_DIRECT value);
    // The stored base64 text, unchanged.
    virtual void AddElement(DOM_ELEMENT &parent, const char *name, const UVF_BASE64BINARY &value);
    // Attribute "number", then MakeTableData.
    virtual void AddElement(DOM_ELEMENT &parent, const char *name, const UVF_TABLE &table);
    // As a table, then a last child "sens".
    virtual void AddElement(DOM_ELEMENT &parent, const char *name, const UVF_TABLE_SENS &table);
    // Attribute "number"; children idNumber, name, sampleSize,
    // timeResolution, loopStart, loopEnd, data ("v " per sample).
    virtual void AddElement(DOM_ELEMENT &parent, const char *name, const UVF_CNTN_DATA &data);
    // Children en, fr, es, it, de, jp (all six, empty ones too).
    virtual void AddElement(DOM_ELEMENT &parent, const char *name, const UVF_MULTI_LANG &texts);
    // Nothing when not present; otherwise children text and number.
    virtual void AddElement(DOM_ELEMENT &parent, const char *name, const UVF_TEXT_AND_NUMBER &value);

    // The content of a table element: name; presetTable (preset table; any
    // unknown kind "-1"), table (data table: 128 signed values, each followed
    // by a blank) or one bp{index, value} per breakpoint (none in use: one
    // bp 0/0; at most the 31 the table holds); then idNumber.
    void MakeTableData(DOM_ELEMENT &element, const UVF_TABLE &table);

    // Cuts `text` at blanks (0x20 only), skips empty pieces and reads each
    // as a signed 32-bit decimal number with ReadNumber: a piece that is not
    // a number logs `name` + ": Invalid value." (": Out of range." beyond 32
    // bits) at level 3 with `code`, and throws std::invalid_argument
    // (std::out_of_range).
    static std::vector<std::int32_t> SplitContinuousDataString(const std::string &text,
                                                               const std::string &name = "data",
                                                               std::uint32_t code = 0);

protected:
    DOM_DOCUMENT &Document();
    const DOM_DOCUMENT &Document() const;

private:
    // Made on first use: a voice read from its file holds one such object
    // per block, sample and table owner, and only a writer needs one.
    std::unique_ptr<DOM_DOCUMENT> document_;
};

}  // namespace VSF
