#pragma once
// Stand-in for the voice library's log adapter (see README.md here).

#include <memory>

namespace Application {

class Log;

namespace VsfFacade {

// Hands the process log to the voice library's logger, replacing and
// releasing any earlier one; the logger keeps its share until the process
// ends. (The messenger that writes the library's messages to it comes with
// the voice-parameter traits.)
void setLog(std::shared_ptr<Application::Log> log);
// The log the voice library's logger holds.
std::shared_ptr<Application::Log> log();

} // namespace VsfFacade
} // namespace Application
