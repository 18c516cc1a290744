#include "console/standins/NoVoice.h"

#include "foundation/core/ParameterFacade.h"

namespace CLI {

NoVoice &NoVoice::instance()
{
    static NoVoice model;
    return model;
}

Application::IParameterFacade &NoVoice::name(const std::uint64_t &) const
{
    return Application::ParameterFacade::empty();
}

Application::IParameterFacade &NoVoice::name(const std::uint64_t &, const std::uint64_t &) const
{
    return Application::ParameterFacade::empty();
}

Application::IParameterFacade &NoVoice::parameter(const Application::VsfParameterId::VoiceCommon::Type &) const
{
    return Application::ParameterFacade::empty();
}

Application::IParameterFacade &NoVoice::parameter(const std::uint64_t &,
                                                  const Application::VsfParameterId::Element::Type &) const
{
    return Application::ParameterFacade::empty();
}

Application::IParameterFacade &NoVoice::parameter(const std::uint64_t &, const std::uint64_t &,
                                                  const Application::VsfParameterId::Bank::Type &) const
{
    return Application::ParameterFacade::empty();
}

} // namespace CLI
