#pragma once
// Reading a voice-tree node from an XML text and looking at what a node
// wrote, for the tests of the sections and wave records.

#include "vsf/support/XmlText.h"
#include "vsf/utility/vsf_version.h"
#include "vsf/voice-base/vsf_dom.h"
#include "vsf/voice-base/vsf_uvf_serializer.h"

#include <string>
#include <utility>
#include <vector>

namespace VsfTest {

// Runs `node`'s Load from the first start element named `element` of `xml`.
inline bool loadNode(VSF::UVF_SERIALIZER &node, const std::string &xml, const std::string &element,
                     const VSF::UVF_VERSION &version = VSF::UVF_VERSION::LatestVersion())
{
    XmlText text(xml);
    if (!text.moveTo(element))
        return false;
    return node.Load(&text.reader, version);
}

// The child elements of `parent` as (name, text) pairs, in order.
inline std::vector<std::pair<std::string, std::string>> childrenOf(const VSF::DOM_ELEMENT &parent)
{
    std::vector<std::pair<std::string, std::string>> out;
    for (VSF::DOM_ELEMENT e = parent.FirstChildElement(); !e.IsNullNode(); e = e.NextSiblingElement())
        out.emplace_back(e.TagName(), e.Text());
    return out;
}

// The text of the first child `name` of `parent`; "<none>" when missing.
inline std::string childText(const VSF::DOM_ELEMENT &parent, const std::string &name)
{
    const VSF::DOM_ELEMENT e = parent.FirstChildElement(name);
    return e.IsNullNode() ? std::string("<none>") : e.Text();
}

}  // namespace VsfTest
