#include "CommandFacade.h"

#include <QMessageLogger>

#include <cxxabi.h>

#include <cstdlib>

#include <exception>
#include <string>
#include <typeinfo>

namespace Application {

void ICommandFacadeBase::emitStateChanged() const
{
    emit stateChanged(isEnable());
}

QString readableName(const std::type_info &tag)
{
    int status = 0;
    char *demangled = abi::__cxa_demangle(tag.name(), nullptr, nullptr, &status);
    std::string full = status == 0 && demangled != nullptr ? demangled : tag.name();
    std::free(demangled);
    // The tag's own name: after the last scope, before any template list.
    const std::size_t open = full.find('<');
    if (open != std::string::npos)
        full.erase(open);
    const std::size_t scope = full.rfind("::");
    const std::string own = scope == std::string::npos ? full : full.substr(scope + 2);
    QString words;
    for (std::size_t i = 0; i < own.size(); ++i) {
        const char c = own[i];
        const bool upper = c >= 'A' && c <= 'Z';
        if (upper && i > 0 && !(own[i - 1] >= 'A' && own[i - 1] <= 'Z'))
            words += QLatin1Char(' ');
        if (c == '_')
            words += QLatin1Char(' ');
        else
            words += QLatin1Char(upper ? static_cast<char>(c - 'A' + 'a') : c);
    }
    return words.simplified();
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
        logger.critical("%s: %s", command.constData(), e.what());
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
