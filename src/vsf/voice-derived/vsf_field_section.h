#pragma once
// A voice-file section of a voice type's record (an element's or a common's
// setup) read and written through the section record's field table.
//
// Reading starts on the section's own element; each child names a field of
// the table (or its older spelling) and is read into the record, a child of
// another name is skipped whole. A section without any child element reads
// nothing and fails, as the element loop requires a start element. Before
// the table, an optional `extra` reader may take a child the table cannot
// express (it answers whether it took it, and sets the read's result).
// Tables are read with this node's table loader; messages carry the table's
// code and unit.

#include <functional>
#include <string>

#include "vsf/voice-base/vsf_field_table.h"
#include "vsf/voice-base/vsf_uvf_complex_serializer.h"

namespace VSF {

template <class R>
class FIELD_SECTION : public UVF_COMPLEX_SERIALIZER {
public:
    using EXTRA = std::function<bool(const std::string &name, XML_STREAM_READER *reader, bool &result)>;

    FIELD_SECTION(const char *element, const UVF_FIELD_TABLE<R> &table, R &record, EXTRA extra = {})
        : element_(element), table_(table), record_(record), extra_(std::move(extra))
    {
    }

    bool Load(XML_STREAM_READER *reader, const UVF_VERSION &version) override
    {
        children_ = 0;
        inside_ = false;
        const bool result = UVF_SERIALIZER::Load(reader, version);
        return result && children_ > 0;
    }

    bool SetPrm(const UVF_VERSION &version, XML_STREAM_READER *reader) override
    {
        const std::string name = reader->Name();
        if (name == element_ && !inside_) {
            inside_ = true;
            return true;
        }
        ++children_;
        bool result = true;
        if (extra_ && extra_(name, reader, result))
            return result;
        if (table_.Read(*this, reader, record_, name, result, version))
            return result;
        return SkipElement(reader);
    }

    // The section element with one child per written field, in table order.
    DOM_DOCUMENT MakeUVF() override
    {
        DOM_DOCUMENT document = Document();
        document.Clear();
        DOM_ELEMENT root = document.CreateElement(element_);
        document.AppendChild(root);
        table_.Write(*this, root, record_);
        return document;
    }

    // Writes the section's children into `parent` (an owner's element).
    void WriteInto(XUVF_RUR_C &owner, DOM_ELEMENT &parent) const { table_.Write(owner, parent, record_); }

    // A section has no instrument record of its own: its owner writes it.
    unsigned int MakeBin(std::ostream &, const UVF_BINARY_SETTING &) override { return 0; }

private:
    const char *element_;
    const UVF_FIELD_TABLE<R> &table_;
    R &record_;
    EXTRA extra_;
    unsigned children_ = 0;
    bool inside_ = false;
};

}  // namespace VSF
