#pragma once
// Reading a node from an element with one bad child: the read throws and the
// error names the field.

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>

#include "vsf/support/RecordingMessenger.h"
#include "vsf/support/TreeHelpers.h"

namespace VsfTest {

struct BAD_CHILD {
    const char *xml;      // the child element
    const char *message;  // what the error says of it
};

// Each child of `bad`, read into a fresh NODE inside the element `element`,
// makes the read throw and logs its message at error level with `code`.
template <class NODE>
void ExpectReadFailures(RecordingMessenger &messenger, const std::string &element, std::uint32_t code,
                        std::initializer_list<BAD_CHILD> bad)
{
    for (const BAD_CHILD &child : bad) {
        SCOPED_TRACE(child.xml);
        NODE failing;
        messenger.clear();
        EXPECT_ANY_THROW(ReadNode(failing, "<" + element + ">" + child.xml + "</" + element + ">", element));
        EXPECT_TRUE(messenger.has(VSF::VMSG::LEVEL_ERROR, code, child.message));
    }
}

}  // namespace VsfTest
