#pragma once
// Voice files written line by line as the REX import writes them from its
// fixed templates: a writer of one element per line, note names, and the
// pieces the kit and normal-voice templates have in common.

#include <string>
#include <utility>
#include <vector>

#include "vsf/voice_base/vsf_vcedata.h"

namespace VsfTest {

using PAIRS = std::vector<std::pair<std::string, std::string>>;

// One line per element, indented one blank per level.
class Lines {
public:
    void open(const std::string &tag, const std::string &attributes = "")
    {
        line("<" + tag + (attributes.empty() ? "" : " " + attributes) + ">");
        stack_.push_back(tag);
    }
    void close()
    {
        const std::string tag = stack_.back();
        stack_.pop_back();
        line("</" + tag.substr(0, tag.find(' ')) + ">");
    }
    void value(const std::string &tag, const std::string &text) { line("<" + tag + ">" + text + "</" + tag + ">"); }
    // name/value pairs written in order.
    void values(const PAIRS &pairs)
    {
        for (const auto &pair : pairs)
            value(pair.first, pair.second);
    }
    // A sensitivity table: a preset reference or 128 values, then "sens".
    void table(const std::string &tag, const std::string &values, const std::string &sens)
    {
        open(tag);
        if (values.empty())
            value("presetTable", "-1");
        else
            value("table", values);
        value("sens", sens);
        close();
    }
    std::string text() const { return text_; }

private:
    void line(const std::string &content) { text_ += std::string(stack_.size(), ' ') + content + "\n"; }
    std::string text_;
    std::vector<std::string> stack_;
};

inline std::string NoteName(int n)
{
    static const char *const names[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    return std::string(names[n % 12]) + std::to_string(n / 12 - 2);
}

// Opens the file's root element, of version 1.3, and names its voice type.
inline void OpenRexVoiceData(Lines &l, const std::string &voiceType)
{
    l.open("uvf:voiceData", std::string("xmlns:uvf=\"") + VSF::VOICEDATA::UVF_NAMESPACE + "\" xmlns:xsi=\"" +
                                VSF::VOICEDATA::XSI_NAMESPACE + "\" version=\"1.3\"");
    l.value("voiceType", voiceType);
}

// One slice of the loop: keybank `number` over `noteLo`..`noteHi`, centred
// on `centerNote`, with its mono sample "loop-`wave`.wav" of `sampleSize`
// bytes looping to `loopEnd`.
inline void RexSliceKeybank(Lines &l, int number, const std::string &noteHi, const std::string &noteLo,
                            const std::string &centerNote, int wave, const std::string &sampleSize,
                            const std::string &loopEnd)
{
    l.open("keybank", "number=\"" + std::to_string(number) + "\"");
    l.values({{"noteLimitHi", noteHi}, {"noteLimitLo", noteLo}, {"velocityLimitHi", "127"},
              {"velocityLimitLo", "1"}, {"volume", "0.000000"}, {"pan", "0.000000"}, {"centerNote", centerNote},
              {"tuneCoarse", "0"}, {"tuneFine", "0"}, {"tuneLoop", "0"}, {"samplingFrequency", "44100"},
              {"fixedPitch", "OFF"}, {"oneShot", "ON"}});
    l.open("sample", "position=\"MONO\"");
    l.values({{"waveFile", "loop-" + std::to_string(wave) + ".wav"}, {"waveType", "LINEAR16"},
              {"waveStartAddress", "0"}, {"sampleSize", sampleSize}, {"startPoint", "0"},
              {"loopStartPoint", "0"}, {"loopEndPoint", loopEnd}, {"wavePlacement", "ABSOLUTE_ADDRESS"},
              {"chipType", "NO_RESTRICTION"}, {"chipNumber", "0"}, {"waveStartFrame", "0"},
              {"startFrame", "0"}, {"loopStartFrame", "0"}, {"loopEndFrame", "0"}, {"lpcCoef", "00"},
              {"pitchUpLimit", "0"}, {"beginLoopIndex", "00"}, {"beginLoopAddress", "00"}, {"z1", "00"},
              {"z2", "00"}, {"z3", "00"}, {"coef1", "00"}, {"coef2", "00"}, {"coef3", "00"},
              {"loopStartData", "00"}});
    l.close();
    l.close();
}

// Opens the voice common of `commonType` with its volume and preset
// velocity table.
inline void OpenRexVoiceCommon(Lines &l, const std::string &commonType)
{
    l.open("voiceCommon", "xsi:type=\"uvf:" + commonType + "\"");
    l.value("volume", "0.000000");
    l.open("velocityConvertTable");
    l.value("presetTable", "-1");
    l.close();
}

// The voice's information block, with bank `msb`, `icon` and prefix ID.
inline void RexInformation(Lines &l, const std::string &msb, const std::string &icon, const std::string &prefixId)
{
    l.open("information");
    l.values({{"modelName", ""}, {"voiceID", "0"}, {"voiceName", "Loop"}, {"voiceMsb", msb}, {"voiceLsb", "0"},
              {"voicePcNum", "0"}, {"status", ""}, {"midiFormat", ""}, {"voiceCategory", ""},
              {"originalFormat", "REX"}});
    l.open("voiceInformationText");
    l.values({{"en", ""}, {"fr", ""}, {"es", ""}, {"it", ""}, {"de", ""}, {"jp", ""}});
    l.close();
    l.values({{"icon", icon}, {"voiceDemo", ""}, {"voicePrefixID", prefixId}, {"displayOrder", "0"},
              {"createdOnKt", "ON"}});
    l.close();
}

}  // namespace VsfTest
