#pragma once
// An open-voice route that records what the parameters send to the preview
// and answers voice-common parameters from a row the test fills. It installs
// itself for its lifetime and puts the previous route back afterwards.

#include "application/parameters/OpenVoice.h"
#include "foundation/core/ParameterFacade.h"

#include <array>
#include <memory>
#include <stdexcept>
#include <vector>

namespace TestSupport {

class RecordingOpenVoice : public Application::Voice::IOpenVoice {
public:
    RecordingOpenVoice() { m_previous = Application::Voice::setOpenVoice(this); }
    ~RecordingOpenVoice() override { Application::Voice::setOpenVoice(m_previous); }
    RecordingOpenVoice(const RecordingOpenVoice &) = delete;
    RecordingOpenVoice &operator=(const RecordingOpenVoice &) = delete;

    void send(const std::vector<unsigned char> &message) override { sent.push_back(message); }
    void resend() override { ++resends; }
    Application::IParameterFacade &commonParameter(Application::VsfParameterId::VoiceCommon::Type id) override
    {
        const auto &cell = common.at(static_cast<std::size_t>(id));
        if (!cell)
            return Application::ParameterFacade::empty();
        return *cell;
    }

    std::vector<std::vector<unsigned char>> sent;
    int resends = 0;
    std::array<std::shared_ptr<Application::ParameterFacade>, Application::VsfParameterId::VoiceCommon::Count> common{};

private:
    Application::Voice::IOpenVoice *m_previous = nullptr;
};

} // namespace TestSupport
