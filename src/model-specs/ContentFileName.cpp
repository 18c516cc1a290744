#include "model-specs/ContentFileName.h"

#include "model-specs/ModelSpec.h"

#include "foundation/io/ContentName.h"

#include <cctype>
#include <utility>

namespace Instrument {
namespace ModelSpec {

namespace {

std::string excludeBeginningDot(const std::string &text)
{
    return !text.empty() && text.front() == '.' ? text.substr(1) : text;
}

std::string upper(const std::string &text)
{
    return SPEC::s2xxx(text, [](int c) { return std::toupper(c); });
}

std::string iconPath(const std::string &model, const ContentFileName &file)
{
    const IconTable &table = refer(model).iconTable();
    if (table.empty())
        return std::string();
    auto found = table.find(upper(file.iconId()));
    if (found != table.end())
        return found->second;
    found = table.find(upper(file.extension()));
    if (found != table.end())
        return found->second;
    return std::string();
}

} // namespace

ContentFileName::ContentFileName(const std::string &name, const std::string &iconId, const std::string &extension)
    : m_name(name), m_iconId(excludeBeginningDot(iconId)), m_extension(excludeBeginningDot(extension))
{
}

ContentFileName::ContentFileName(const std::string &fileName)
{
    // One rule for the whole program: the pack-entry codec below the model
    // specifications splits names the same way.
    Application::IO::Detail::ContentName parts = Application::IO::Detail::splitContentName(fileName);
    m_name = std::move(parts.name);
    m_iconId = std::move(parts.iconId);
    m_extension = std::move(parts.extension);
}

ContentFileName &ContentFileName::setName(const std::string &name)
{
    m_name = name;
    return *this;
}

ContentFileName &ContentFileName::setIconId(const std::string &iconId)
{
    m_iconId = excludeBeginningDot(iconId);
    return *this;
}

ContentFileName &ContentFileName::setExtension(const std::string &extension)
{
    m_extension = excludeBeginningDot(extension);
    return *this;
}

std::string ContentFileName::toNameIconIdExt() const
{
    return m_name + "." + m_iconId + "." + m_extension;
}

ContentFileName ContentFileName::fromIconId(const std::string &iconId)
{
    return ContentFileName("name." + iconId + "._");
}

bool ContentFileName::isValidIconId(const std::string &text)
{
    return Application::IO::Detail::isValidIconId(text);
}

std::string getIconImagePathFrom(const std::string &model, const std::string &fileName)
{
    return iconPath(model, ContentFileName(fileName));
}

std::string getIconImagePathFromIconId(const std::string &model, const std::string &iconId)
{
    return iconPath(model, ContentFileName::fromIconId(iconId));
}

bool isStandInIconPath(const std::string &path)
{
    static const std::string marker = "/icons/standin/";
    return path.find(marker) != std::string::npos;
}

} // namespace ModelSpec
} // namespace Instrument
