#pragma once
// A folder of this test process's own under the system's temporary folder,
// made on first use and removed when the process ends: two runs of the same
// test at once (another build folder, another checkout on the machine) never
// write the same file.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace testsupport {

inline const std::string& processTempDir() {
    struct Folder {
        Folder() {
            std::string pattern = ::testing::TempDir() + "ovf-test-XXXXXX";
            if (mkdtemp(pattern.data())) path = pattern + "/";
        }
        ~Folder() {
            std::error_code ignored;
            if (!path.empty()) std::filesystem::remove_all(path, ignored);
        }
        std::string path;
    };
    static const Folder folder;
    return folder.path;
}

}  // namespace testsupport
