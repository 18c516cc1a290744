#pragma once
// The instrument-record bytes a node of the voice tree writes, with the
// size the writing announces checked against the bytes and against the
// sizing pass.

#include "vsf/utility/vsf_version.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace VsfTest {

template <class NODE>
std::string CheckedRecord(NODE &node, const VSF::UVF_BINARY_SETTING &setting)
{
    std::ostringstream out;
    const unsigned size = node.MakeBin(out, setting);
    EXPECT_EQ(size, out.str().size());
    EXPECT_EQ(size, node.GetBinByteSize(setting));
    return out.str();
}

} // namespace VsfTest
