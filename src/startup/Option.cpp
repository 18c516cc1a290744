#include "Option.h"

#include <iterator>

namespace Spec {
namespace Option {

namespace {

// long name, short name, environment variable, (not read), default
const CLI::Parser::Descriptor kOptions[] = {
    {"log", nullptr, "WOQ_LOG", nullptr, ""},
    {"profile", "p", "WOQ_PROFILE", nullptr, ""},
    {"program-data", nullptr, "WOQ_PROGRAMDATA", nullptr, ""},
    {"batch", nullptr, nullptr, nullptr, ""},
    {"no-gui", nullptr, nullptr, nullptr, nullptr},
    {"suppress-pitchup", nullptr, nullptr, nullptr, nullptr},
};

} // namespace

const CLI::Parser::Descriptor *begin()
{
    return std::begin(kOptions);
}

const CLI::Parser::Descriptor *end()
{
    return std::end(kOptions);
}

bool isCui(const QStringList &arguments)
{
    return CLI::Parser::isExist(arguments, "no-gui");
}

bool isCui(const CLI::Parser &parser)
{
    return parser.isExist("no-gui");
}

} // namespace Option
} // namespace Spec
