#include "OpenVoice.h"

#include "foundation/core/ParameterFacade.h"

namespace Application {
namespace Voice {

namespace {
IOpenVoice *g_route = nullptr;
}

IOpenVoice *openVoice() { return g_route; }

IOpenVoice *setOpenVoice(IOpenVoice *route)
{
    IOpenVoice *previous = g_route;
    g_route = route;
    return previous;
}

void sendToOpenVoice(const std::vector<unsigned char> &message)
{
    if (g_route)
        g_route->send(message);
}

void resendOpenVoice()
{
    if (g_route)
        g_route->resend();
}

IParameterFacade &openVoiceCommonParameter(VsfParameterId::VoiceCommon::Type id)
{
    if (!g_route)
        return ParameterFacade::empty();
    return g_route->commonParameter(id);
}

} // namespace Voice
} // namespace Application
