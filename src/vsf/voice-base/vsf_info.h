#pragma once
// The information section of a voice: the model it is made for, its number,
// name and program, free texts for status, MIDI format and category, who
// made and last edited it and when, a six-language description, an icon, a
// demo kept as base64 text, a prefix number, a display position, a flag and
// the format it came from. The section gives no meaning to any text: it
// stores and writes what it is given. It writes no instrument record.

#include "vsf_field_table.h"
#include "vsf_uvf_serializer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>

namespace VSF {

// Application data that no element of the voice file carries: copied and
// compared with the record, never read or written.
class UVF_APPLICATION_DATA {
public:
    virtual ~UVF_APPLICATION_DATA() = default;
    bool operator==(const UVF_APPLICATION_DATA &other) const { return text == other.text && data == other.data; }

    std::string text;
    UVF_BASE64BINARY data;
};

class UVF_INFORMATION {
public:
    virtual ~UVF_INFORMATION() = default;
    // False for a record of another (derived) class.
    virtual bool operator==(const UVF_INFORMATION &other) const
    {
        return typeid(*this) == typeid(other) && compare(other);
    }
    virtual bool compare(const UVF_INFORMATION &other) const;

    std::string applicationInfo;
    UVF_APPLICATION_DATA applicationData;
    std::string modelName;
    std::int32_t voiceID = 0;
    std::string voiceName;
    std::uint8_t voiceMsb = 0;
    std::uint8_t voiceLsb = 0;
    std::uint8_t voicePcNum = 0;
    std::string status;
    std::string midiFormat;
    std::string voiceCategory;
    std::string creator;
    std::string createdDate;
    std::string lastEditor;
    std::string lastEditedDate;
    UVF_MULTI_LANG voiceInformationText;
    std::string icon;
    UVF_BASE64BINARY voiceDemo;
    std::int32_t voicePrefixID = 0;
    std::int32_t displayOrder = 0;
    UVF_FLAG createdOnKt = 0;
    std::string originalFormat;

    // The voice-file fields, in the order they are written.
    static const UVF_FIELD_TABLE<UVF_INFORMATION> &Fields();
};

class INFORMATION : public UVF_SERIALIZER {
public:
    INFORMATION() : record_(std::make_unique<UVF_INFORMATION>()) {}
    INFORMATION(const INFORMATION &other)
        : UVF_SERIALIZER(other), record_(std::make_unique<UVF_INFORMATION>(*other.record_))
    {
    }
    INFORMATION &operator=(const INFORMATION &) = delete;
    ~INFORMATION() override = default;

    // Writes nothing.
    unsigned int MakeBin(std::ostream &, const UVF_BINARY_SETTING &) override { return 0; }
    // The `information` element: every child but an empty applicationInfo.
    DOM_DOCUMENT MakeUVF() override;
    // `creater` fills `creator` in files of version 1.2 and older.
    bool SetPrm(const UVF_VERSION &version, XML_STREAM_READER *reader) override;

    const UVF_INFORMATION &GetData() const { return *record_; }
    UVF_INFORMATION &GetData() { return *record_; }

private:
    std::unique_ptr<UVF_INFORMATION> record_;
};

}  // namespace VSF
