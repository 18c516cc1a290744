#pragma once
// The console's view of the application's voice data model: counts, names and
// parameters are the model's own; each console command runs the model's
// command of the same name; a command is available when the model's is.

#include "application/command/CommandFacade.h"
#include "console/VoiceModel.h"

namespace Application {
class DataModelVoice;
}

namespace CLI {

class FacadeVoice : public VoiceModel {
public:
    explicit FacadeVoice(Application::DataModelVoice &model) : m_model(model) {}

    std::uint64_t elementNum() const override;
    std::uint64_t bankNum(const std::uint64_t &element) const override;
    Application::IParameterFacade &name(const std::uint64_t &element) const override;
    Application::IParameterFacade &name(const std::uint64_t &element, const std::uint64_t &bank) const override;
    Application::IParameterFacade &parameter(const Application::VsfParameterId::VoiceCommon::Type &id) const override;
    Application::IParameterFacade &parameter(const std::uint64_t &element,
                                             const Application::VsfParameterId::Element::Type &id) const override;
    Application::IParameterFacade &parameter(const std::uint64_t &element, const std::uint64_t &bank,
                                             const Application::VsfParameterId::Bank::Type &id) const override;
    std::vector<std::string> audioOutDeviceNames() const override;
    std::string currentAudioOutDeviceName() const override;
    std::uint64_t renderedFrames() const override;
    double renderRate() const override;
    bool isItemGone() const override;
    std::uint64_t clipboardElements() const override;

    Application::ICommandFacade<Command::Open> &command(Command::Open tag) const override;
    Application::ICommandFacade<Command::Close> &command(Command::Close tag) const override;
    Application::ICommandFacade<Command::Save> &command(Command::Save tag) const override;
    Application::ICommandFacade<Command::AddBank> &command(Command::AddBank tag) const override;
    Application::ICommandFacade<Command::AssignWave> &command(Command::AssignWave tag) const override;
    Application::ICommandFacade<Command::RemoveBank> &command(Command::RemoveBank tag) const override;
    Application::ICommandFacade<Command::DeleteElement> &command(Command::DeleteElement tag) const override;
    Application::ICommandFacade<Command::CutElement> &command(Command::CutElement tag) const override;
    Application::ICommandFacade<Command::CopyElement> &command(Command::CopyElement tag) const override;
    Application::ICommandFacade<Command::PasteElement> &command(Command::PasteElement tag) const override;
    Application::ICommandFacade<Command::Output> &command(Command::Output tag) const override;
    Application::ICommandFacade<Command::Midi> &command(Command::Midi tag) const override;

private:
    Application::DataModelVoice &m_model;
    Application::CommandSlots m_commands;
};

} // namespace CLI
