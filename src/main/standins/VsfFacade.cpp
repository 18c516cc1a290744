#include "main/standins/VsfFacade.h"

#include "Application/Core/Log.h"

namespace Application {
namespace VsfFacade {

namespace {

std::shared_ptr<Application::Log> &held()
{
    static std::shared_ptr<Application::Log> log;
    return log;
}

} // namespace

void setLog(std::shared_ptr<Application::Log> log)
{
    held() = std::move(log);
}

std::shared_ptr<Application::Log> log()
{
    return held();
}

} // namespace VsfFacade
} // namespace Application
