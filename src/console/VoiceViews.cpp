// The views of the voice being edited: one parameter, the voice-view bodies
// chosen by the options, and the audio output devices of its engine.

#include "console/Formatter.h"
#include "console/Models.h"
#include "console/Parser.h"
#include "console/Views.h"
#include "console/VoiceModel.h"
#include "console/VoiceTranslator.h"

namespace CLI {
namespace Commands {

namespace {

using Indexes = Translator::Voice::Indexes;
using namespace Application::VsfParameterId;

// "#<id>", a TAB, the prefix and the parameter's name, "=" and its text.
void parameterLine(std::ostream &out, int id, const std::string &prefix, const Application::IParameterFacade &parameter)
{
    const std::string name = Formatter::toString(id, "#", "\t") + prefix + Formatter::printable(parameter.name());
    Formatter{out}(name, parameter.text(), "=");
}

void countLine(std::ostream &out, const std::string &name, std::uint64_t count)
{
    Formatter{out}(name, QString::number(count), "=");
}

std::string elementPrefix(std::uint64_t element)
{
    return Formatter::toString(static_cast<unsigned long>(element), "element[", "].");
}

std::string bankPrefix(std::uint64_t element, std::uint64_t bank)
{
    return elementPrefix(element) + Formatter::toString(static_cast<unsigned long>(bank), "bank[", "].");
}

void commonParameters(std::ostream &out, const VoiceModel &voice, const std::string &prefix)
{
    for (int id = VoiceCommon::First; id <= VoiceCommon::Last; ++id)
        parameterLine(out, id, prefix, voice.parameter(static_cast<VoiceCommon::Type>(id)));
    countLine(out, "elementNum", voice.elementNum());
}

void elementParameters(std::ostream &out, const VoiceModel &voice, std::uint64_t element, const std::string &prefix)
{
    for (int id = Element::First; id <= Element::Last; ++id)
        parameterLine(out, id, prefix, voice.parameter(element, static_cast<Element::Type>(id)));
}

void bankParameters(std::ostream &out, const VoiceModel &voice, std::uint64_t element, std::uint64_t bank,
                    const std::string &prefix)
{
    for (int id = Bank::First; id <= Bank::Last; ++id)
        parameterLine(out, id, prefix, voice.parameter(element, bank, static_cast<Bank::Type>(id)));
}

// One row per element or bank: the index and the name.
void nameRow(std::ostream &out, std::uint64_t index, const Application::IParameterFacade &name)
{
    const std::string field = Formatter::toString(static_cast<unsigned long>(index), "#");
    const std::string text = Formatter::printable(name.text());
    Formatter(out).tsv("\t", field.c_str(), text.c_str(), "");
}

struct Body {
    const VoiceModel &voice;
    Indexes at;
    std::ostream &out;
};

struct ViewCommonParameter : Body {
    void operator()() const { commonParameters(out, voice, std::string()); }
};

struct ViewCommonStructure : Body {
    void operator()() const
    {
        for (std::uint64_t e = 0; e < voice.elementNum(); ++e)
            nameRow(out, e, voice.name(e));
    }
};

struct ViewElementParameter : Body {
    void operator()() const
    {
        elementParameters(out, voice, at.element, std::string());
        countLine(out, "bankNum", voice.bankNum(at.element));
    }
};

struct ViewElementStructure : Body {
    void operator()() const
    {
        for (std::uint64_t b = 0; b < voice.bankNum(at.element); ++b)
            nameRow(out, b, voice.name(at.element, b));
    }
};

struct ViewBank : Body {
    void operator()() const { bankParameters(out, voice, at.element, at.bank, std::string()); }
};

struct ViewAll : Body {
    void operator()() const
    {
        if (voice.elementNum() == 0)
            return;
        commonParameters(out, voice, std::string());
        for (std::uint64_t e = 0; e < voice.elementNum(); ++e) {
            const std::string prefix = elementPrefix(e);
            Formatter{out}(prefix + "name", voice.name(e).text(), "=");
            elementParameters(out, voice, e, prefix);
            countLine(out, prefix + "bankNum", voice.bankNum(e));
            for (std::uint64_t b = 0; b < voice.bankNum(e); ++b) {
                const std::string bank = bankPrefix(e, b);
                Formatter{out}(bank + "name", voice.name(e, b).text(), "=");
                bankParameters(out, voice, e, b, bank);
            }
        }
    }
};

} // namespace

void viewParameter(std::ostream &out, const Application::IParameterFacade &parameter)
{
    Formatter{out}(Formatter::printable(parameter.name()), parameter.text(), "=");
}

void viewDevices(std::ostream &out, const std::vector<std::string> &names, const std::string &current)
{
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string index = Formatter::toString(static_cast<unsigned long>(i), "#");
        Formatter(out).tsv("\t", names[i] == current ? "*" : "-", index.c_str(), names[i].c_str(), "");
    }
}

template <>
View<VoiceQuery> make(VoiceQuery, const Argument &argument)
{
    const Parser &parser = *argument.parser;
    const VoiceModel &voice = Models::voice(argument);
    std::ostream &out = *argument.out;
    return makeFacade<VoiceQuery>([&parser, &voice, &out] {
        const Translator::Voice translator(voice);
        const Indexes at = translator.testOption(parser);
        viewParameter(out, translator.toParameter(at, parser.argv(0)));
    });
}

template <>
View<VoiceView> make(VoiceView, const Argument &argument)
{
    const Parser &parser = *argument.parser;
    const VoiceModel &voice = Models::voice(argument);
    const Translator::Voice translator(voice);
    const Body body{voice, translator.testOption(parser), *argument.out};
    if (parser.isExist("all"))
        return makeFacade<VoiceView>(ViewAll{body});
    const bool structure = parser.isExist("structure");
    const bool parameter = parser.isExist("parameter");
    switch (translator.testTarget(body.at)) {
    case 2:
        return makeFacade<VoiceView>(ViewBank{body});
    case 1:
        if (structure && !parameter)
            return makeFacade<VoiceView>(ViewElementStructure{body});
        if (parameter && !structure)
            return makeFacade<VoiceView>(ViewElementParameter{body});
        return makeFacade<VoiceView>(ViewElementParameter{body}, ViewElementStructure{body});
    default:
        if (structure && !parameter)
            return makeFacade<VoiceView>(ViewCommonStructure{body});
        if (parameter && !structure)
            return makeFacade<VoiceView>(ViewCommonParameter{body});
        return makeFacade<VoiceView>(ViewCommonParameter{body}, ViewCommonStructure{body});
    }
}

template <>
View<VoiceOutput> make(VoiceOutput, const Argument &argument)
{
    const VoiceModel &voice = Models::voice(argument);
    std::ostream &out = *argument.out;
    return makeFacade<VoiceOutput>(
        [&voice, &out] { viewDevices(out, voice.audioOutDeviceNames(), voice.currentAudioOutDeviceName()); });
}

} // namespace Commands
} // namespace CLI
