#include "console/FacadeVoice.h"

#include "application/facade/Facade.h"
#include "application/voice-model/DataModelVoice.h"
#include "application/voice-model/ElementClipboard.h"
#include "database/DataSource.h"

#include <QPointer>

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

std::uint64_t FacadeVoice::renderedFrames() const
{
    return m_model.softSynth().renderedFrames();
}

double FacadeVoice::renderRate() const
{
    return m_model.softSynth().renderRate();
}

bool FacadeVoice::isItemGone() const
{
    return m_model.isItemGone();
}

std::uint64_t FacadeVoice::clipboardElements() const
{
    return Application::Facade::exists()
               ? Application::Voice::Clipboard::entryCount(Application::Facade::instance().clipboard)
               : 0;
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

namespace {

// Runs the model's command of the tag with `argument`; its result.
template <typename Tag>
typename Application::ICommandFacade<Tag>::ResultType runModel(Model &model, const typename Tag::ArgumentType &argument)
{
    auto &command = model.command<Tag>();
    command(argument);
    return command.result();
}

// As runModel, for a long command: the model's progress messages are told
// to `progress` (the console's command's), and the model's command stops
// when that one is asked to.
template <typename Tag>
typename Application::ICommandFacade<Tag>::ResultType runModel(Model &model, const typename Tag::ArgumentType &argument,
                                                              Application::IProgressSender &progress)
{
    auto &command = model.command<Tag>();
    // The run's progress goes with its end; one the run did not take stays
    // and must not ask the console's any more.
    const QPointer<Application::IProgressReceiver> inner = &command.progress();
    inner->cancelWhen([&progress] { return progress.isCancel(); });
    QObject::connect(inner.data(), &Application::IProgressReceiver::messageChanged,
                     [&progress](const QString &message) { progress.setMessage(message); });
    command(argument);
    if (inner) {
        inner->cancelWhen(nullptr);
        QObject::disconnect(inner.data(), &Application::IProgressReceiver::messageChanged, nullptr, nullptr);
    }
    return command.result();
}

Application::Selection<Model> selection(const Model &model, const std::vector<std::uint64_t> &rows)
{
    Application::Selection<Model> chosen;
    chosen.model = &model;
    chosen.rows = rows;
    return chosen;
}

} // namespace

Application::ICommandFacade<VoiceModel::Command::AddBank> &FacadeVoice::command(Command::AddBank) const
{
    return m_commands.get<Command::AddBank>([this] {
        return Application::makeBody<Command::AddBank>([this](Application::CommandContext<Command::AddBank> &context) {
            Model::Command::AddBank::ArgumentType argument;
            argument.element = context.argument.element;
            argument.file = context.argument.path;
            argument.waveKey = context.argument.key;
            return runModel<Model::Command::AddBank>(m_model, argument, context.progress()).first;
        });
    });
}

Application::ICommandFacade<VoiceModel::Command::AssignWave> &FacadeVoice::command(Command::AssignWave) const
{
    return m_commands.get<Command::AssignWave>([this] {
        return Application::makeBody<Command::AssignWave>(
            [this](Application::CommandContext<Command::AssignWave> &context) {
                Model::Command::AssignWave::ArgumentType argument;
                argument.element = context.argument.element;
                argument.bank = context.argument.bank;
                argument.file = context.argument.path;
                argument.waveKey = context.argument.key;
                return runModel<Model::Command::AssignWave>(m_model, argument, context.progress());
            });
    });
}

Application::ICommandFacade<VoiceModel::Command::RemoveBank> &FacadeVoice::command(Command::RemoveBank) const
{
    return m_commands.get<Command::RemoveBank>([this] {
        return Application::makeBody<Command::RemoveBank>(
            [this](Application::CommandContext<Command::RemoveBank> &context) {
                return runModel<Model::Command::RemoveBank>(
                    m_model, Model::Command::RemoveBank::ArgumentType{context.argument.first, context.argument.second});
            });
    });
}

Application::ICommandFacade<VoiceModel::Command::DeleteElement> &FacadeVoice::command(Command::DeleteElement) const
{
    return m_commands.get<Command::DeleteElement>([this] {
        return Application::makeBody<Command::DeleteElement>(
            [this](Application::CommandContext<Command::DeleteElement> &context) {
                return runModel<Model::Command::DeleteElement>(m_model, selection(m_model, context.argument));
            });
    });
}

Application::ICommandFacade<VoiceModel::Command::CutElement> &FacadeVoice::command(Command::CutElement) const
{
    return m_commands.get<Command::CutElement>([this] {
        return Application::makeBody<Command::CutElement>(
            [this](Application::CommandContext<Command::CutElement> &context) {
                const auto made = runModel<Model::Command::CutElement>(m_model, selection(m_model, context.argument));
                return Command::CutElement::ResultType(made.begin(), made.end());
            });
    });
}

Application::ICommandFacade<VoiceModel::Command::CopyElement> &FacadeVoice::command(Command::CopyElement) const
{
    return m_commands.get<Command::CopyElement>([this] {
        return Application::makeBody<Command::CopyElement>(
            [this](Application::CommandContext<Command::CopyElement> &context) {
                const auto made = runModel<Model::Command::CopyElement>(m_model, selection(m_model, context.argument));
                return Command::CopyElement::ResultType(made.begin(), made.end());
            });
    });
}

// Available exactly when the model's paste is (an element entry waits in
// the clipboard).
Application::ICommandFacade<VoiceModel::Command::PasteElement> &FacadeVoice::command(Command::PasteElement) const
{
    return m_commands.get<Command::PasteElement>(
        [this] {
            return Application::makeBody<Command::PasteElement>(
                [this](Application::CommandContext<Command::PasteElement> &context) {
                    const auto done = runModel<Model::Command::PasteElement>(
                        m_model, static_cast<Model::Command::PasteElement::ArgumentType>(context.argument));
                    return Command::PasteElement::ResultType{{done.pasted.begin(), done.pasted.end()},
                                                             {done.emptied.begin(), done.emptied.end()}};
                });
        },
        [this] { return m_model.command<Model::Command::PasteElement>().isEnable(); });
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
