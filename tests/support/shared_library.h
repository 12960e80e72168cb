#pragma once
// A plug-in library loaded as a host loads it: dlopen on Linux, LoadLibrary
// on Windows (a relative path there is taken from the folder of the running
// program, so a test program finds the library it was built beside
// wherever it is started).
#include <string>

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace testsupport {

class SharedLibrary {
public:
    // keepMapped: on Linux the library stays mapped after it is closed
    // (RTLD_NODELETE), so that the leak checker still sees what it allocated
    // when the process ends.
    explicit SharedLibrary(const char* path, bool keepMapped = true) {
#if defined(_WIN32)
        std::string full = path;
        const bool absolute = full.size() > 1 && (full[1] == ':' || (full[0] == '\\' && full[1] == '\\'));
        if (!absolute) {
            char exe[MAX_PATH];
            const DWORD n = GetModuleFileNameA(nullptr, exe, MAX_PATH);
            std::string dir(exe, n);
            dir.erase(dir.find_last_of("\\/") + 1);
            full = dir + full;
        }
        handle_ = LoadLibraryA(full.c_str());
        if (!handle_) error_ = "LoadLibrary(" + full + ") failed, error " + std::to_string(GetLastError());
#else
        handle_ = dlopen(path, RTLD_NOW | RTLD_LOCAL | (keepMapped ? RTLD_NODELETE : 0));
        if (!handle_) error_ = dlerror();
#endif
    }
    ~SharedLibrary() {
#if defined(_WIN32)
        if (handle_) FreeLibrary(handle_);
#else
        if (handle_) dlclose(handle_);
#endif
    }
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    bool ok() const { return handle_ != nullptr; }
    // The system's handle (what dlopen or LoadLibrary returned).
    void* handle() const { return reinterpret_cast<void*>(handle_); }
    const std::string& error() const { return error_; }
    // The exported symbol, as a function or object pointer of type T; null when missing.
    template <typename T>
    T symbol(const char* name) const {
        if (!handle_) return nullptr;
#if defined(_WIN32)
        return reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(handle_, name)));
#else
        return reinterpret_cast<T>(dlsym(handle_, name));
#endif
    }

private:
#if defined(_WIN32)
    HMODULE handle_ = nullptr;
#else
    void* handle_ = nullptr;
#endif
    std::string error_;
};

}  // namespace testsupport
