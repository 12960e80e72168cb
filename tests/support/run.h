#pragma once
// Running a command-line tool from a test, as a user runs it.
#include <cstdio>
#include <string>

namespace testsupport {

struct Result {
    int status = -1;
    std::string output;
};

// Runs a shell command with stderr joined to stdout.
inline Result run(const std::string& command) {
    Result r;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return r;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) r.output.append(buffer, n);
    r.status = pclose(p);
    return r;
}

}  // namespace testsupport
