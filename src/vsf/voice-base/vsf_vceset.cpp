#include "vsf_vceset.h"

#define VSF_UNIT_FILE "vsf/voice_base/vsf_vceset"

namespace VSF {

const UVF_FIELD_TABLE<UVF_VOICE_SET> &UVF_VOICE_SET::Fields()
{
    using R = UVF_VOICE_SET;
    static const UVF_FIELD_TABLE<R> table(
        {
            {"volume", &R::volume},
            {"touchSensDepth", &R::touchSensDepth, "touchSenseDepth"},
            {"touchSensOffset", &R::touchSensOffset, "touchSenseOffset"},
            {"partOctaveLeft", &R::partOctaveLeft},
            {"partOctaveRight", &R::partOctaveRight},
            {"monoPoly", &R::monoPoly},
            {"monoLegato", &R::monoLegato},
            {"portamentoSw", &R::portamentoSw},
            {"portamentoTime", &R::portamentoTime},
            {"portamentoTimeMode", &R::portamentoTimeMode},
            {"velocityToPortamentoTimeSens", &R::velocityToPortamentoTimeSens},
            {"velocityToPortamentoTimeReferenceVelocity", &R::velocityToPortamentoTimeReferenceVelocity},
            {"portamentoVelocityOverride", &R::portamentoVelocityOverride},
            {"portamentoMinimumTimeLimiter", &R::portamentoMinimumTimeLimiter},
            {"portamentoTrillThreshold", &R::portamentoTrillThreshold},
            {"portamentoTrillTime", &R::portamentoTrillTime},
            {"inputVelocityLimiterLo", &R::inputVelocityLimiterLo},
            {"inputVelocityLimiterHi", &R::inputVelocityLimiterHi},
            {"mwLpfControl", &R::mwLpfControl},
            {"mwAmpControl", &R::mwAmpControl},
            {"mwPmodDepth", &R::mwPmodDepth},
            {"mwFmodDepth", &R::mwFmodDepth},
            {"mwAmodDepth", &R::mwAmodDepth},
            {"catLpfControl", &R::catLpfControl},
            {"catAmpControl", &R::catAmpControl},
            {"catPmodDepth", &R::catPmodDepth},
            {"catFmodDepth", &R::catFmodDepth},
            {"catAmodDepth", &R::catAmodDepth},
            {"ac1LpfControl", &R::ac1LpfControl},
            {"ac1AmpControl", &R::ac1AmpControl},
            {"ac1PmodDepth", &R::ac1PmodDepth},
            {"ac1FmodDepth", &R::ac1FmodDepth},
            {"ac1AmodDepth", &R::ac1AmodDepth},
            {"panelSustain", &R::panelSustain},
            {"eqLowFreq", &R::eqLowFreq},
            {"eqLowGain", &R::eqLowGain},
            {"eqHiFreq", &R::eqHiFreq},
            {"eqHiGain", &R::eqHiGain},
            {"brightness", &R::brightness},
            {"resonance", &R::resonance},
            {"egAttack", &R::egAttack},
            {"egDecay", &R::egDecay},
            {"egRelease", &R::egRelease},
            {"vibratoDepth", &R::vibratoDepth},
            {"vibratoSpeed", &R::vibratoSpeed},
            {"vibratoDelay", &R::vibratoDelay},
            {"harmonyMsb", &R::harmonyMsb},
            {"harmonyLsb", &R::harmonyLsb},
            {"harmonyType", &R::harmonyType},
            {"harmonyVolume", &R::harmonyVolume},
            {"harmonyAssignPart", &R::harmonyAssignPart},
            {"harmonyChordNote", &R::harmonyChordNote, "harmonyCodeNote"},
            {"harmonyTouchLimit", &R::harmonyTouchLimit},        },
        MSGCODE_VOICE_SET, VSF_UNIT_FILE);
    return table;
}

DOM_DOCUMENT VOICE_SET::MakeUVF()
{
    DOM_DOCUMENT &document = Document();
    document.Clear();
    DOM_ELEMENT root = document.CreateElement("voiceSet");
    document.AppendChild(root);
    UVF_VOICE_SET::Fields().Write(*this, root, *record_);
    return document;
}

bool VOICE_SET::SetPrm(const UVF_VERSION &, XML_STREAM_READER *reader)
{
    const std::string name = reader->Name();
    if (name == "voiceSet")
        return true;
    bool result = true;
    if (UVF_VOICE_SET::Fields().Read(*this, reader, *record_, name, result))
        return result;
    SkipElement(reader);  // any other element, whole, without a message
    return true;
}

}  // namespace VSF
