#include "devices/DeviceLog.h"

#include "foundation/core/Log.h"

namespace Devices {

namespace {

void write(Application::Log::Level::Type level, const std::string &where, const std::string &text)
{
    const std::shared_ptr<Application::Log> log = Application::Log::processLog();
    if (!log)
        return;
    Application::Log::Text entry;
    entry.message = text.c_str();
    entry.category = "devices";
    entry.file = where.c_str();
    log->output(level, entry);
}

} // namespace

void logWarning(const std::string &where, const std::string &text)
{
    write(Application::Log::Level::Warn, where, text);
}

void logInfo(const std::string &where, const std::string &text)
{
    write(Application::Log::Level::Info, where, text);
}

} // namespace Devices
