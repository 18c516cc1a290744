// The audio and MIDI libraries' own messages (ALSA's library, the JACK
// client) are routed to the log before either library is first used, so the
// console never shows them.

#include "devices/DeviceLog.h"

#include <alsa/asoundlib.h>
#include <jack/jack.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace Devices {

namespace {

void alsaMessage(const char *file, int line, const char *function, int err, const char *format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    std::string where = std::string("ALSA ") + (file ? file : "") + ":" + std::to_string(line);
    if (function)
        where += std::string(" ") + function;
    std::string message = text;
    if (err)
        message += std::string(": ") + snd_strerror(err);
    logInfo(where, message);
}

void jackError(const char *text)
{
    logInfo("JACK", text ? text : "");
}

} // namespace

void routeLibraryMessages()
{
    static std::once_flag once;
    std::call_once(once, [] {
        snd_lib_error_set_handler(&alsaMessage);
        jack_set_error_function(&jackError);
        jack_set_info_function(&jackError);
    });
}

} // namespace Devices
