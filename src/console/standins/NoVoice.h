#pragma once
// Stand-in (see README.md here) for the voice data model, which a later
// issue builds: no voice is ever open, every parameter is the empty one, the
// engine has no devices, and every command has no body, so it is never
// available and the console answers "unavailable:" with its name.

#include "application/command/CommandFacade.h"
#include "console/VoiceModel.h"

namespace CLI {

class NoVoice : public VoiceModel {
public:
    // The process's one no-voice model.
    static NoVoice &instance();

    std::uint64_t elementNum() const override { return 0; }
    std::uint64_t bankNum(const std::uint64_t &) const override { return 0; }
    Application::IParameterFacade &name(const std::uint64_t &) const override;
    Application::IParameterFacade &name(const std::uint64_t &, const std::uint64_t &) const override;
    Application::IParameterFacade &parameter(const Application::VsfParameterId::VoiceCommon::Type &) const override;
    Application::IParameterFacade &parameter(const std::uint64_t &,
                                             const Application::VsfParameterId::Element::Type &) const override;
    Application::IParameterFacade &parameter(const std::uint64_t &, const std::uint64_t &,
                                             const Application::VsfParameterId::Bank::Type &) const override;
    std::vector<std::string> audioOutDeviceNames() const override { return {}; }
    std::string currentAudioOutDeviceName() const override { return std::string(); }

    Application::ICommandFacade<Command::Open> &command(Command::Open tag) const override { return get(tag); }
    Application::ICommandFacade<Command::Close> &command(Command::Close tag) const override { return get(tag); }
    Application::ICommandFacade<Command::Save> &command(Command::Save tag) const override { return get(tag); }
    Application::ICommandFacade<Command::AddBank> &command(Command::AddBank tag) const override { return get(tag); }
    Application::ICommandFacade<Command::AssignWave> &command(Command::AssignWave tag) const override
    {
        return get(tag);
    }
    Application::ICommandFacade<Command::RemoveBank> &command(Command::RemoveBank tag) const override
    {
        return get(tag);
    }
    Application::ICommandFacade<Command::DeleteElement> &command(Command::DeleteElement tag) const override
    {
        return get(tag);
    }
    Application::ICommandFacade<Command::CutElement> &command(Command::CutElement tag) const override
    {
        return get(tag);
    }
    Application::ICommandFacade<Command::CopyElement> &command(Command::CopyElement tag) const override
    {
        return get(tag);
    }
    Application::ICommandFacade<Command::PasteElement> &command(Command::PasteElement tag) const override
    {
        return get(tag);
    }
    Application::ICommandFacade<Command::Output> &command(Command::Output tag) const override { return get(tag); }
    Application::ICommandFacade<Command::Midi> &command(Command::Midi tag) const override { return get(tag); }

private:
    template <typename Tag>
    Application::ICommandFacade<Tag> &get(Tag) const
    {
        return m_commands.get<Tag>([] { return typename Application::CommandFacade<Tag>::Body(); });
    }

    Application::CommandSlots m_commands;
};

} // namespace CLI
