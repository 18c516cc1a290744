#include "vsf_info.h"

#define VSF_UNIT_FILE "vsf/voice_base/vsf_info"

namespace VSF {

const UVF_FIELD_TABLE<UVF_INFORMATION> &UVF_INFORMATION::Fields()
{
    using R = UVF_INFORMATION;
    static const UVF_FIELD_TABLE<R> table(
        {
            {"applicationInfo", &R::applicationInfo, nullptr, true},
            {"modelName", &R::modelName},
            {"voiceID", &R::voiceID},
            {"voiceName", &R::voiceName},
            {"voiceMsb", &R::voiceMsb},
            {"voiceLsb", &R::voiceLsb},
            {"voicePcNum", &R::voicePcNum},
            {"status", &R::status},
            {"midiFormat", &R::midiFormat},
            {"voiceCategory", &R::voiceCategory},
            {"creator", &R::creator},
            {"createdDate", &R::createdDate},
            {"lastEditor", &R::lastEditor},
            {"lastEditedDate", &R::lastEditedDate},
            {"voiceInformationText", &R::voiceInformationText},
            {"icon", &R::icon},
            {"voiceDemo", &R::voiceDemo},
            {"voicePrefixID", &R::voicePrefixID},
            {"displayOrder", &R::displayOrder},
            {"createdOnKt", &R::createdOnKt},
            {"originalFormat", &R::originalFormat},
        },
        MSGCODE_INFORMATION, VSF_UNIT_FILE);
    return table;
}

bool UVF_INFORMATION::compare(const UVF_INFORMATION &other) const
{
    return applicationData == other.applicationData && Fields().Equal(*this, other);
}

DOM_DOCUMENT INFORMATION::MakeUVF()
{
    DOM_DOCUMENT &document = Document();
    document.Clear();
    DOM_ELEMENT root = document.CreateElement("information");
    document.AppendChild(root);
    UVF_INFORMATION::Fields().Write(*this, root, *record_);
    return document;
}

bool INFORMATION::SetPrm(const UVF_VERSION &version, XML_STREAM_READER *reader)
{
    const std::string name = reader->Name();
    if (name == "information")
        return true;
    if (name == "creater") {
        const bool old = version.major < 1 || (version.major == 1 && version.minor <= 2);
        if (old)
            ReadElement(reader, record_->creator);
        else
            reader->ReadElementText();
        return true;
    }
    bool result = true;
    if (UVF_INFORMATION::Fields().Read(*this, reader, *record_, name, result))
        return result;
    SkipElement(reader);  // any other element, whole, without a message
    return true;
}

}  // namespace VSF
