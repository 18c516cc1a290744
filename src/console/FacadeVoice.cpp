#include "console/FacadeVoice.h"

#include "Application/VoiceModel/DataModelVoice.h"
#include "Database/DataSource.h"

namespace CLI {

using Model = Application::DataModelVoice;

std::uint64_t FacadeVoice::elementNum() const
{
    return m_model.elementNum();
}

std::uint64_t FacadeVoice::bankNum(const std::uint64_t &element) const
{
    return m_model.bankNum(element);
}

Application::IParameterFacade &FacadeVoice::name(const std::uint64_t &element) const
{
    return *m_model.name(element);
}

Application::IParameterFacade &FacadeVoice::name(const std::uint64_t &element, const std::uint64_t &bank) const
{
    return *m_model.name(element, bank);
}

Application::IParameterFacade &FacadeVoice::parameter(const Application::VsfParameterId::VoiceCommon::Type &id) const
{
    return *m_model.parameter(id);
}

Application::IParameterFacade &FacadeVoice::parameter(const std::uint64_t &element,
                                                      const Application::VsfParameterId::Element::Type &id) const
{
    return *m_model.parameter(element, id);
}

Application::IParameterFacade &FacadeVoice::parameter(const std::uint64_t &element, const std::uint64_t &bank,
                                                      const Application::VsfParameterId::Bank::Type &id) const
{
    return *m_model.parameter(element, bank, id);
}

std::vector<std::string> FacadeVoice::audioOutDeviceNames() const
{
    return m_model.softSynth().getAudioOutDeviceNameList();
}

std::string FacadeVoice::currentAudioOutDeviceName() const
{
    return m_model.softSynth().getCurrentAudioOutDeviceName();
}

Application::ICommandFacade<VoiceModel::Command::Open> &FacadeVoice::command(Command::Open) const
{
    return m_commands.get<Command::Open>([this] {
        return Application::makeBody<Command::Open>([this](Application::CommandContext<Command::Open> &context) {
            const Source &source = context.argument.first;
            Model::Command::Open::ArgumentType argument;
            argument.storage = source.source;
            argument.packKey = source.pack;
            argument.itemKey = source.item;
            argument.instrumentId = context.argument.second.toStdString();
            auto &open = m_model.command<Model::Command::Open>();
            open(argument);
            const auto result = open.result();
            // A voice the install target cannot take stays loaded but uneditable.
            return result.contentType != 19 && result.compatibility == 2;
        });
    });
}

Application::ICommandFacade<VoiceModel::Command::Close> &FacadeVoice::command(Command::Close) const
{
    return m_commands.get<Command::Close>([this] {
        return Application::makeBody<Command::Close>(
            [this](Application::CommandContext<Command::Close> &) { m_model.command<Model::Command::Close>()(); });
    });
}

Application::ICommandFacade<VoiceModel::Command::Save> &FacadeVoice::command(Command::Save) const
{
    return m_commands.get<Command::Save>([this] {
        return Application::makeBody<Command::Save>([this](Application::CommandContext<Command::Save> &) {
            auto &save = m_model.command<Model::Command::Save>();
            save();
            return static_cast<bool>(save.result());
        });
    });
}

Application::ICommandFacade<VoiceModel::Command::Output> &FacadeVoice::command(Command::Output) const
{
    return m_commands.get<Command::Output>([this] {
        return Application::makeBody<Command::Output>([this](Application::CommandContext<Command::Output> &context) {
            m_model.command<Model::Command::Output>()(context.argument);
        });
    });
}

Application::ICommandFacade<VoiceModel::Command::Midi> &FacadeVoice::command(Command::Midi) const
{
    return m_commands.get<Command::Midi>([this] {
        return Application::makeBody<Command::Midi>([this](Application::CommandContext<Command::Midi> &context) {
            m_model.command<Model::Command::Midi>()(Model::Command::Midi::ArgumentType{context.argument});
        });
    });
}

} // namespace CLI
