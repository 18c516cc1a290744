#pragma once
// An XML text with a reader over it, for tests of the voice-file readers.

#include "application/voice/VsfStreams.h"

#include <sstream>
#include <string>

namespace VsfTest {

struct XmlText {
    explicit XmlText(const std::string &xml) : in(xml), reader(in) {}

    // Moves to the next start element named `name` (any when empty); false
    // when the input ends first.
    bool moveTo(const std::string &name = std::string())
    {
        while (!reader.AtEnd()) {
            if (reader.ReadNext() == VSF::XML_STREAM_READER::START_ELEMENT && (name.empty() || reader.Name() == name))
                return true;
        }
        return false;
    }

    std::istringstream in;
    Application::VsfParts::XmlReader reader;
};

}  // namespace VsfTest
