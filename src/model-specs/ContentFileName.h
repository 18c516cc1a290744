#pragma once
// A content file name: name, dot, icon id (one letter and three digits), dot,
// extension, as in "Piano.S001.vce". Splits such a name, joins it again, and
// turns file names and icon ids into icon image paths through a model's icon
// table.

#include <string>

namespace Instrument {
namespace ModelSpec {

class ContentFileName {
public:
    // From parts; the icon id and the extension each lose one leading dot.
    ContentFileName(const std::string &name, const std::string &iconId, const std::string &extension);
    // Parses a file name (local 8-bit bytes). The last two dots decide: a name
    // may itself contain dots.
    explicit ContentFileName(const std::string &fileName);

    const std::string &name() const { return m_name; }
    const std::string &iconId() const { return m_iconId; }
    const std::string &extension() const { return m_extension; }

    ContentFileName &setName(const std::string &name);
    ContentFileName &setIconId(const std::string &iconId);
    ContentFileName &setExtension(const std::string &extension);

    // name + "." + icon id + "." + extension, always with both dots.
    std::string toNameIconIdExt() const;

    // The parse of "name." + iconId + "._".
    static ContentFileName fromIconId(const std::string &iconId);
    static bool isValidIconId(const std::string &text);

private:
    std::string m_name;
    std::string m_iconId;
    std::string m_extension;
};

// The relative icon image path of a content file on a model: the icon id's
// entry, else the extension's, else "".
std::string getIconImagePathFrom(const std::string &model, const std::string &fileName);
std::string getIconImagePathFromIconId(const std::string &model, const std::string &iconId);

} // namespace ModelSpec
} // namespace Instrument
