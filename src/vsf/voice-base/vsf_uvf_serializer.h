#pragma once
// The reader side of every node of the voice tree.
//
// Reading is an element loop (Load): the caller leaves the reader on a start
// element and the loop calls one callback per start element, the first call
// being for the element the loop started on. Every callback consumes exactly
// the element it is called on and leaves the reader on that element's end
// tag: a simple element with ReadElement (or ReadElementText), a compound one
// by moving to its first child (ReadNextStartElement) and running a nested
// Load, an unknown one with SkipElement. The loop ends at the first end tag
// it meets, which is the end of the enclosing element.
//
// A node implements SetPrm (read the one element the reader stands on),
// MakeUVF (build its element in its own document) and MakeBin (write its
// instrument record; answers the bytes written, 0 on failure).

#include "vsf/utility/vsf_enum_text.h"
#include "vsf/utility/vsf_types.h"
#include "vsf/utility/vsf_version.h"
#include "vsf_xml_stream.h"
#include "vsf_xuvf_rur.h"

#include <functional>
#include <iosfwd>
#include <string>

namespace VSF {

class UVF_SERIALIZER : public XUVF_RUR_C {
public:
    UVF_SERIALIZER() = default;
    UVF_SERIALIZER(const UVF_SERIALIZER &) = default;
    UVF_SERIALIZER &operator=(const UVF_SERIALIZER &) = default;
    ~UVF_SERIALIZER() override = default;

    // The element loop with this node's SetPrm as callback (the file's
    // version is handed to every SetPrm).
    virtual bool Load(XML_STREAM_READER *reader, const UVF_VERSION &version);
    virtual unsigned int MakeBin(std::ostream &os, const UVF_BINARY_SETTING &setting) = 0;
    // Clears this node's document, builds the node's element in it and
    // returns a handle sharing it (valid until the next MakeUVF).
    virtual DOM_DOCUMENT MakeUVF() = 0;
    // Reads the one element the reader stands on; false stops the loop.
    virtual bool SetPrm(const UVF_VERSION &version, XML_STREAM_READER *reader) = 0;

    // The element loop (see above). False at once, reading nothing, when the
    // reader is not on a start element (after a reading error, with the
    // syntax error below logged first). A token of no known kind, a reading
    // error or an input that ends inside the element logs "UVF: syntax
    // error." (level 3, code 0x10100) and fails the loop. A callback's false
    // stops it (false); exceptions pass through.
    static bool Load(XML_STREAM_READER *reader, const std::function<bool()> &onElement);

    // Passes over the element the reader stands on, with everything inside
    // it, leaving the reader on its end tag. False when the input ended or
    // failed first (the caller's loop then reports it).
    static bool SkipElement(XML_STREAM_READER *reader);

    // The attribute `name` of the current start element as a decimal number
    // cut to 16 bits (70000 -> 4464). Missing or empty: throws
    // VSF::NO_ATTRIBUTE with no message; not a number or beyond 32 bits:
    // reported and thrown on as ReadNumber does. `out` is unchanged on a
    // throw. The nodes of the voice tree read their own "number" through
    // ReadNumberAttribute (vsf_uvf_read_util.h), which never cuts.
    void ReadAttribute(const std::string &name, XML_STREAM_READER *reader, unsigned short &out) const;

    // Read the current element's text, trim blanks, tabs, CR and LF at both
    // ends and convert. None logs or throws on the text.
    void ReadElement(XML_STREAM_READER *reader, std::string &out) const;
    void ReadElement(XML_STREAM_READER *reader, UVF_FLAG &out) const;  // "ON" exactly
    void ReadElement(XML_STREAM_READER *reader, UVF_NOTE &out) const;  // -1 for no note name
    void ReadElement(XML_STREAM_READER *reader, UVF_NAND_FLASH &out) const;
    void ReadElement(XML_STREAM_READER *reader, UVF_WAVE_TYPE &out) const;
    void ReadElement(XML_STREAM_READER *reader, UVF_WAVE_PLACEMENT &out) const;
    void ReadElement(XML_STREAM_READER *reader, UVF_CHIP_TYPE &out) const;
    void ReadElement(XML_STREAM_READER *reader, UVF_BASE64BINARY &out) const;
    void ReadElement(XML_STREAM_READER *reader, UVF_FILTER_TYPE &out) const;
    void ReadElement(XML_STREAM_READER *reader, UVF_SUS_MODE &out) const;
    // Files of version 1.1 and older also accept the older "(TGM1)" texts.
    void ReadElement(XML_STREAM_READER *reader, UVF_LFO_WAVE_TYPE &out, const UVF_VERSION &version) const;

    // Removes blanks, tabs, CR and LF (these four only) at both ends.
    static std::string Trim(const std::string &text);
    // The trimmed text of the current element (the reader ends on its end tag).
    static std::string ReadTrimmedText(XML_STREAM_READER *reader);
};

}  // namespace VSF
