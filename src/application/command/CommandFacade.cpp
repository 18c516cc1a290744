#include "CommandFacade.h"

#include <QMessageLogger>

#include <exception>
#include <string>
#include <typeinfo>

namespace Application {

void ICommandFacadeBase::emitStateChanged() const
{
    emit stateChanged(isEnable());
}

namespace Detail {
namespace CommandFacade {

namespace {

// Catches by kind and logs the command's name with what was thrown.
void guard(const char *signature, const QByteArray &command, const std::function<void()> &step)
{
    const QMessageLogger logger(__FILE__, __LINE__, signature, "default");
    try {
        step();
    } catch (const std::exception &e) {
        logger.critical("%s %s %s", command.constData(), typeid(e).name(), e.what());
    } catch (const std::string &text) {
        logger.critical("%s %s", command.constData(), text.c_str());
    } catch (const char *text) {
        logger.critical("%s %s", command.constData(), text ? text : "");
    } catch (...) {
        logger.critical("%s", command.constData());
    }
}

} // namespace

void guardRun(const QByteArray &command, const std::function<void()> &step)
{
    guard("void Application::Detail::CommandFacade::Sandbox::run()", command, step);
}

void guardDone(const QByteArray &command, const std::function<void()> &step)
{
    guard("void Application::Detail::CommandFacade::Sandbox::done()", command, step);
}

void logUnavailable(const char *signature)
{
    QMessageLogger(__FILE__, __LINE__, signature, "default").critical("Command unavailable.");
}

} // namespace CommandFacade
} // namespace Detail
} // namespace Application
