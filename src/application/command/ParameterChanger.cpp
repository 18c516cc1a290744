#include "ParameterChanger.h"

#include <QCoreApplication>

#include <initializer_list>

namespace Application {

namespace {

std::shared_ptr<ICommandFacade<ParameterChanger::Command>>
record(std::initializer_list<IParameterFacade *> parameters)
{
    auto capturer = std::make_shared<ParameterChangeCommand::Capturer>(parameters.size());
    for (IParameterFacade *parameter : parameters)
        capturer->holders.push_back({*parameter, parameter->value()});
    return ParameterChangeCommand::makeFacade(ParameterChangeCommand(capturer));
}

} // namespace

std::shared_ptr<ICommandFacade<ParameterChanger::Command>> ParameterChanger::command(IParameterFacade &a)
{
    return record({&a});
}

std::shared_ptr<ICommandFacade<ParameterChanger::Command>> ParameterChanger::command(IParameterFacade &a,
                                                                                     IParameterFacade &b)
{
    return record({&a, &b});
}

std::shared_ptr<ICommandFacade<ParameterChanger::Command>>
ParameterChanger::command(IParameterFacade &a, IParameterFacade &b, IParameterFacade &c)
{
    return record({&a, &b, &c});
}

std::shared_ptr<ICommandFacade<ParameterChanger::Command>>
ParameterChanger::command(IParameterFacade &a, IParameterFacade &b, IParameterFacade &c, IParameterFacade &d)
{
    return record({&a, &b, &c, &d});
}

ParameterChangeCommand::Capturer::~Capturer()
{
    if (!committed)
        for (Holder &holder : holders)
            holder.parameter.setValue(holder.value);
}

void ParameterChangeCommand::operator()(CommandContext<ParameterChanger::Command> &) const
{
    if (m_capturer)
        m_capturer->committed = true;
}

std::string ParameterChangeCommand::name(const ParameterChangeCommand &body)
{
    if (!body.m_capturer || body.m_capturer->holders.empty())
        return std::string();
    const auto &holders = body.m_capturer->holders;
    QString text = QCoreApplication::translate("QObject", "Changing ") + holders.front().parameter.name();
    if (holders.size() >= 2)
        text += QCoreApplication::translate("QObject", " / and ") + QString::number(holders.size() - 1) +
                QStringLiteral(" ") + QCoreApplication::translate("QObject", "parameters");
    return text.toLocal8Bit().toStdString();
}

std::shared_ptr<ICommandFacade<ParameterChanger::Command>>
ParameterChangeCommand::makeFacade(const ParameterChangeCommand &body)
{
    CommandFacadeHelper::Slot<ParameterChanger::Command> slot;
    const std::string text = name(body);
    CommandFacadeHelper::makeSharedIf<ParameterChanger::Command>(
        slot, makeBody<ParameterChanger::Command>(body), text.c_str());
    return slot;
}

} // namespace Application
