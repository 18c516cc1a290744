#pragma once
// Turns the options "--element" and "--bank" into a place in the voice
// (voice common, element or bank), positional texts into element lists and
// parameters, and a short editing text into a change of one parameter.

#include "application/command/CommandFacade.h"
#include "console/VoiceModel.h"

#include <cstdint>

namespace CLI {

class Parser;

namespace Translator {

class Voice {
public:
    // The element index (the element count: no element) and the bank index
    // (128: no bank).
    struct Indexes {
        std::uint64_t element;
        std::uint64_t bank;
    };
    static constexpr std::uint64_t kNoBank = 128;

    explicit Voice(const VoiceModel &model) : m_model(model) {}

    Indexes testOption(const Parser &parser) const;
    std::uint64_t toElement(const char *text) const;
    std::uint64_t toBank(std::uint64_t element, const char *text) const;
    void raiseIfElement(const Indexes &indexes) const;
    void raiseIfBank(const Indexes &indexes) const;
    // 0 the voice common, 1 an element, 2 a bank.
    int testTarget(const Indexes &indexes) const;
    // The option "element" (when given), then every positional argument.
    Application::Selection<VoiceModel> toSelection(const Parser &parser) const;
    Application::IParameterFacade &toParameter(const Indexes &indexes, const char *text) const;
    // Applies a value text; false (and nothing changed) for an empty text.
    static bool edit(Application::IParameterFacade &parameter, const char *text);

    const VoiceModel &model() const { return m_model; }

private:
    bool isElement(std::uint64_t element) const { return element < m_model.elementNum(); }
    bool isBank(const Indexes &indexes) const
    {
        return isElement(indexes.element) && indexes.bank < m_model.bankNum(indexes.element);
    }

    const VoiceModel &m_model;
};

} // namespace Translator
} // namespace CLI
