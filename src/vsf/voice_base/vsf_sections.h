#pragma once
// The information, voice-set, effect-set and insertion-effect sections of a
// voice: the container's view of them.
//
// Their records' fields, voice-file forms and records belong to the sections
// themselves; this is the frame the voice container holds them through. Each
// section here keeps its element as an empty record: it reads its element by
// passing over the children and writes an element without children.

#include <memory>

#include "vsf/voice_base/vsf_uvf_serializer.h"

namespace VSF {

class UVF_INFORMATION {
public:
    virtual ~UVF_INFORMATION() = default;
};
class UVF_VOICE_SET {
public:
    virtual ~UVF_VOICE_SET() = default;
};
class UVF_EFFECT_SET {
public:
    virtual ~UVF_EFFECT_SET() = default;
};
class UVF_INSERTION_EFFECT {
public:
    virtual ~UVF_INSERTION_EFFECT() = default;
};

// A section with a record R, written as the element NAME.
template <class R>
class SECTION_BASE : public UVF_SERIALIZER {
public:
    explicit SECTION_BASE(const char *element) : element_(element) {}
    SECTION_BASE(const SECTION_BASE &other) : UVF_SERIALIZER(other), element_(other.element_), record_(other.record_) {}

    R &GetData() { return record_; }
    const R &GetData() const { return record_; }

    // Sections write no instrument record.
    unsigned MakeBin(std::ostream &, const UVF_BINARY_SETTING &) override { return 0; }
    DOM_DOCUMENT MakeUVF() override
    {
        DOM_DOCUMENT document = Document();
        document.Clear();
        document.AppendChild(document.CreateElement(element_));
        return document;
    }
    bool SetPrm(const UVF_VERSION &, XML_STREAM_READER *reader) override
    {
        if (reader->Name() == element_)
            return true;
        return SkipElement(reader);
    }

private:
    const char *element_;
    R record_;
};

class INFORMATION : public SECTION_BASE<UVF_INFORMATION> {
public:
    INFORMATION() : SECTION_BASE("information") {}
};

class VOICE_SET : public SECTION_BASE<UVF_VOICE_SET> {
public:
    VOICE_SET() : SECTION_BASE("voiceSet") {}
};

class INSERTION_EFFECT : public SECTION_BASE<UVF_INSERTION_EFFECT> {
public:
    INSERTION_EFFECT() : SECTION_BASE("insertionEffect") {}
};

// The effect set owns the optional insertion-effect section.
class EFFECT_SET : public SECTION_BASE<UVF_EFFECT_SET> {
public:
    EFFECT_SET() : SECTION_BASE("effectSet") {}
    EFFECT_SET(const EFFECT_SET &other);

    bool CreateInsertionEffect();
    void DeleteInsertionEffect() { insertion_.reset(); }
    bool HasInsertionEffect() const { return static_cast<bool>(insertion_); }
    // The insertion effect's record: the const form fails with "Not exist."
    // (4097, code 0x10500) without one; the other makes it first.
    const UVF_INSERTION_EFFECT &InsertionEffect() const;
    UVF_INSERTION_EFFECT &InsertionEffect();

private:
    std::unique_ptr<INSERTION_EFFECT> insertion_;
};

}  // namespace VSF
