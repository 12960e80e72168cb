#pragma once
// The display face's licence as every deliverable must carry it beside or
// inside itself: the face's copyright notice and the whole SIL Open Font
// License.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace testsupport {

inline ::testing::AssertionResult holdsTheDisplayFaceLicence(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return ::testing::AssertionFailure() << path << " is missing";
    const std::string text{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
    for (const char* part : {"Copyright", "Google", "SIL Open Font License", "PERMISSION & CONDITIONS"})
        if (text.find(part) == std::string::npos)
            return ::testing::AssertionFailure() << path << " lacks \"" << part << "\"";
    return ::testing::AssertionSuccess();
}

}  // namespace testsupport
