#include "console/standins/TargetCommands.h"

#include "Application/Core/ParameterFacade.h"
#include "Application/Target/InstallTarget.h"

namespace CLI {
namespace StandIns {

namespace {

// A display parameter known by its name only.
class NamedParameter : public Application::IParameterFacade {
public:
    explicit NamedParameter(QString name) : m_name(std::move(name)) {}
    bool isEmpty() const override { return true; }
    bool isEditable() const override { return false; }
    QString name() const override { return m_name; }
    QString text() const override { return QString(); }
    int value() const override { return 0; }
    int min() const override { return 0; }
    int max() const override { return 0; }
    int init() const override { return 0; }
    QString toString(const int &) const override { return QString(); }
    void setValue(int) override {}
    void setText(const QString &) override {}
    void setDefault() override {}
    void increment() override {}
    void decrement() override {}

private:
    QString m_name;
};

Application::CommandSlots &targetSlots()
{
    static Application::CommandSlots commands;
    return commands;
}

template <typename Tag>
Application::ICommandFacade<Tag> &withoutBody()
{
    return targetSlots().get<Tag>([] { return typename Application::CommandFacade<Tag>::Body(); });
}

} // namespace

template <>
Application::ICommandFacade<TargetCommand::ExportPack> &targetCommand()
{
    return withoutBody<TargetCommand::ExportPack>();
}
template <>
Application::ICommandFacade<TargetCommand::Save> &targetCommand()
{
    return withoutBody<TargetCommand::Save>();
}
template <>
Application::ICommandFacade<TargetCommand::SendPack> &targetCommand()
{
    using Tag = TargetCommand::SendPack;
    return targetSlots().get<Tag>([] { return Application::makeBody<Tag>([](Application::CommandContext<Tag> &) {}); });
}

std::string instrument(const Application::InstallTarget &target)
{
    return target.key();
}

Application::IParameterFacade &targetParameter(int kind)
{
    static NamedParameter name(QStringLiteral("Target Name"));
    static NamedParameter waveSize(QStringLiteral("Wave Size"));
    static NamedParameter waveCapacity(QStringLiteral("Wave Capacity"));
    switch (kind) {
    case 0:
        return name;
    case 1:
        return waveSize;
    case 4:
        return waveCapacity;
    default:
        return Application::ParameterFacade::empty();
    }
}

} // namespace StandIns
} // namespace CLI
