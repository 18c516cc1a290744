#pragma once
// A voice model for the console tests: named elements and banks, each level
// with its full set of numbered parameters whose names and values the tests
// can read and change, and commands that record what they were given.

#include "application/command/CommandFacade.h"
#include "foundation/core/ParameterFacade.h"
#include "console/VoiceModel.h"

#include <deque>
#include <map>
#include <memory>
#include <vector>

namespace ConsoleTest {

// A plain integer parameter with a name; its text is the value in decimal,
// unless a text was set.
class Parameter : public Application::IParameterFacade {
public:
    explicit Parameter(QString name = QString(), int value = 0, int init = 0)
        : m_name(std::move(name)), m_value(value), m_init(init)
    {
    }
    bool isEmpty() const override { return false; }
    bool isEditable() const override { return true; }
    QString name() const override { return m_name; }
    QString text() const override { return m_text.isNull() ? QString::number(m_value) : m_text; }
    int value() const override { return m_value; }
    int min() const override { return -1000; }
    int max() const override { return 1000; }
    int init() const override { return m_init; }
    QString toString(const int &value) const override { return QString::number(value); }
    void setValue(int value) override
    {
        m_value = value;
        m_text = QString();
    }
    void setText(const QString &text) override { m_text = text; }
    void setDefault() override { setValue(m_init); }
    void increment() override { setValue(m_value + 1); }
    void decrement() override { setValue(m_value - 1); }

private:
    QString m_name;
    QString m_text;
    int m_value;
    int m_init;
};

class Voice : public CLI::VoiceModel {
public:
    struct Level {
        Parameter name;
        std::deque<Parameter> parameters;
    };
    struct ElementLevel : Level {
        std::deque<Level> banks;
    };

    Voice() { fill(common, 49, "Common"); }

    // Adds an element of that name with `banks` banks named "<name> bank <j>".
    Voice &element(const QString &name, int banks = 0)
    {
        elements.emplace_back();
        ElementLevel &element = elements.back();
        element.name.setText(name);
        fill(element, 77, "Element");
        for (int j = 0; j < banks; ++j) {
            element.banks.emplace_back();
            element.banks.back().name.setText(name + QStringLiteral(" bank %1").arg(j));
            fill(element.banks.back(), 11, "Bank");
        }
        return *this;
    }

    std::uint64_t elementNum() const override { return elements.size(); }
    std::uint64_t bankNum(const std::uint64_t &e) const override { return e < elements.size() ? elements[e].banks.size() : 0; }
    Application::IParameterFacade &name(const std::uint64_t &e) const override
    {
        return e < elements.size() ? elements[e].name : Application::ParameterFacade::empty();
    }
    Application::IParameterFacade &name(const std::uint64_t &e, const std::uint64_t &b) const override
    {
        return b < bankNum(e) ? elements[e].banks[b].name : Application::ParameterFacade::empty();
    }
    Application::IParameterFacade &parameter(const Application::VsfParameterId::VoiceCommon::Type &id) const override
    {
        return common.parameters.at(static_cast<std::size_t>(id));
    }
    Application::IParameterFacade &parameter(const std::uint64_t &e,
                                             const Application::VsfParameterId::Element::Type &id) const override
    {
        if (e >= elements.size())
            return Application::ParameterFacade::empty();
        return elements[e].parameters.at(static_cast<std::size_t>(id));
    }
    Application::IParameterFacade &parameter(const std::uint64_t &e, const std::uint64_t &b,
                                             const Application::VsfParameterId::Bank::Type &id) const override
    {
        if (b >= bankNum(e))
            return Application::ParameterFacade::empty();
        return elements[e].banks[b].parameters.at(static_cast<std::size_t>(id));
    }
    std::vector<std::string> audioOutDeviceNames() const override { return outputs; }
    std::string currentAudioOutDeviceName() const override { return currentOutput; }
    // An output at a pace of its own: each query finds `framesPerQuery` more
    // frames rendered (none while it is 0).
    std::uint64_t renderedFrames() const override { return frames += framesPerQuery; }
    double renderRate() const override { return rate; }

    template <typename Tag>
    Application::ICommandFacade<Tag> &recorded() const
    {
        return m_commands.get<Tag>([this] {
            return Application::makeBody<Tag>([this](Application::CommandContext<Tag> &context) {
                if constexpr (std::is_void_v<typename Tag::ArgumentType>)
                    calls.push_back(typeid(Tag).name());
                else
                    record(context.argument);
            });
        });
    }

    // Cut and copy place every element they are given that the voice has.
    template <typename Tag>
    Application::ICommandFacade<Tag> &placed() const
    {
        return m_commands.get<Tag>([this] {
            return Application::makeBody<Tag>([this](Application::CommandContext<Tag> &context) {
                record(context.argument);
                typename Tag::ResultType made;
                for (std::uint64_t row : context.argument)
                    if (row < elements.size())
                        made.push_back(row);
                return made;
            });
        });
    }

    Application::ICommandFacade<Command::Open> &command(Command::Open) const override { return recorded<Command::Open>(); }
    Application::ICommandFacade<Command::Close> &command(Command::Close) const override { return recorded<Command::Close>(); }
    Application::ICommandFacade<Command::Save> &command(Command::Save) const override { return recorded<Command::Save>(); }
    Application::ICommandFacade<Command::AddBank> &command(Command::AddBank) const override { return recorded<Command::AddBank>(); }
    Application::ICommandFacade<Command::AssignWave> &command(Command::AssignWave) const override { return recorded<Command::AssignWave>(); }
    Application::ICommandFacade<Command::RemoveBank> &command(Command::RemoveBank) const override { return recorded<Command::RemoveBank>(); }
    Application::ICommandFacade<Command::DeleteElement> &command(Command::DeleteElement) const override { return recorded<Command::DeleteElement>(); }
    Application::ICommandFacade<Command::CutElement> &command(Command::CutElement) const override { return placed<Command::CutElement>(); }
    Application::ICommandFacade<Command::CopyElement> &command(Command::CopyElement) const override { return placed<Command::CopyElement>(); }
    // A paste fills the element named, as one entry would.
    Application::ICommandFacade<Command::PasteElement> &command(Command::PasteElement) const override
    {
        return m_commands.get<Command::PasteElement>([this] {
            return Application::makeBody<Command::PasteElement>(
                [this](Application::CommandContext<Command::PasteElement> &context) {
                    record(context.argument);
                    return Command::PasteElement::ResultType{{context.argument}, {}};
                });
        });
    }
    Application::ICommandFacade<Command::Output> &command(Command::Output) const override { return recorded<Command::Output>(); }
    Application::ICommandFacade<Command::Midi> &command(Command::Midi) const override { return recorded<Command::Midi>(); }

    mutable Level common;
    mutable std::deque<ElementLevel> elements;
    std::vector<std::string> outputs;
    std::string currentOutput;
    double rate = 0.0;
    std::uint64_t framesPerQuery = 0;
    mutable std::uint64_t frames = 0;

    // What the commands were run with.
    mutable std::vector<std::string> calls;
    mutable std::vector<std::vector<unsigned char>> midi;
    // The frames rendered when each MIDI message was sent.
    mutable std::vector<std::uint64_t> midiFrames;
    mutable std::vector<std::vector<std::uint64_t>> selections;
    mutable std::vector<std::uint64_t> pastes;
    mutable std::vector<std::pair<std::uint64_t, std::uint64_t>> removals;
    mutable std::vector<Command::AddBank::ArgumentType> added;
    mutable std::vector<Command::AssignWave::ArgumentType> assigned;
    mutable std::vector<QString> outputsChosen;

private:
    static void fill(Level &level, int count, const char *prefix)
    {
        for (int i = 0; i < count; ++i)
            level.parameters.emplace_back(QStringLiteral("%1 Param %2").arg(QLatin1String(prefix)).arg(i), i);
    }
    void record(const std::vector<unsigned char> &bytes) const
    {
        midi.push_back(bytes);
        midiFrames.push_back(frames);
    }
    void record(const std::vector<std::uint64_t> &rows) const { selections.push_back(rows); }
    void record(const std::uint64_t &row) const { pastes.push_back(row); }
    void record(const std::pair<std::uint64_t, std::uint64_t> &r) const { removals.push_back(r); }
    // As the model: a bank stays only when a wave file was given for it.
    void record(const Command::AddBank::ArgumentType &a) const
    {
        added.push_back(a);
        if (a.element < elements.size() && !a.path.isEmpty()) {
            elements[a.element].banks.emplace_back();
            elements[a.element].banks.back().name.setText(QStringLiteral("added"));
        }
    }
    void record(const Command::AssignWave::ArgumentType &a) const { assigned.push_back(a); }
    void record(const QString &name) const { outputsChosen.push_back(name); }
    void record(const Command::Open::ArgumentType &a) const { calls.push_back("open " + a.first.item); }

    Application::CommandSlots m_commands;
};

} // namespace ConsoleTest
