// Loading a deliverable runs none of its code: its init array holds only
// the compiler's own frame_dummy and it has no indirect functions that the
// loader would resolve, and between dlopen and its return nothing of it
// calls the allocator or makes a locale. This program's malloc, calloc,
// realloc, free, aligned allocations, operator new and the locale functions
// stand in front of the C library's; each call made while a library loads is
// kept with its call stack, and a call whose stack passes through the loaded
// library is one of its own.
#include <dlfcn.h>
#include <elf.h>
#include <execinfo.h>
#include <gtest/gtest.h>
#include <link.h>
#include <locale.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <new>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Deliverable {
    const char* format;
    const char* library;
};
constexpr Deliverable kDeliverables[] = {
#include "deliverables.inc"
};
void PrintTo(const Deliverable& d, std::ostream* os) { *os << d.format << " " << d.library; }

// ---- calls recorded while a library loads ----

constexpr int kDepth = 24;
struct Call {
    const char* what;
    int depth;
    void* frames[kDepth];
};
constexpr int kMaxCalls = 4096;
Call calls[kMaxCalls];
std::atomic<int> callCount{0};
std::atomic<bool> recording{false};
thread_local bool inHook = false;

void record(const char* what) {
    if (!recording.load(std::memory_order_relaxed) || inHook) return;
    inHook = true;
    const int i = callCount.fetch_add(1);
    if (i < kMaxCalls) {
        calls[i].what = what;
        calls[i].depth = backtrace(calls[i].frames, kDepth);
    }
    inHook = false;
}

}  // namespace

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);
locale_t __newlocale(int, const char*, locale_t);
locale_t __duplocale(locale_t);
locale_t __uselocale(locale_t);
void __freelocale(locale_t);

__attribute__((visibility("default"))) void* malloc(size_t n) {
    record("malloc");
    return __libc_malloc(n);
}
__attribute__((visibility("default"))) void* calloc(size_t a, size_t b) {
    record("calloc");
    return __libc_calloc(a, b);
}
__attribute__((visibility("default"))) void* realloc(void* p, size_t n) {
    record("realloc");
    return __libc_realloc(p, n);
}
__attribute__((visibility("default"))) void free(void* p) {
    if (p) record("free");
    __libc_free(p);
}
__attribute__((visibility("default"))) void* aligned_alloc(size_t alignment, size_t n) {
    record("aligned_alloc");
    return __libc_memalign(alignment, n);
}
__attribute__((visibility("default"))) int posix_memalign(void** out, size_t alignment, size_t n) {
    record("posix_memalign");
    *out = __libc_memalign(alignment, n);
    return *out ? 0 : ENOMEM;
}
__attribute__((visibility("default"))) locale_t newlocale(int mask, const char* name, locale_t base) {
    record("newlocale");
    return __newlocale(mask, name, base);
}
__attribute__((visibility("default"))) locale_t duplocale(locale_t l) {
    record("duplocale");
    return __duplocale(l);
}
__attribute__((visibility("default"))) locale_t uselocale(locale_t l) {
    record("uselocale");
    return __uselocale(l);
}
__attribute__((visibility("default"))) void freelocale(locale_t l) {
    record("freelocale");
    __freelocale(l);
}
__attribute__((visibility("default"))) char* setlocale(int, const char*) {
    record("setlocale");
    return nullptr;  // never called outside a load: no test sets the locale
}
}

__attribute__((visibility("default"))) void* operator new(size_t n) {
    record("operator new");
    void* p = __libc_malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    return p;
}
__attribute__((visibility("default"))) void* operator new[](size_t n) {
    record("operator new[]");
    void* p = __libc_malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    return p;
}
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
__attribute__((visibility("default"))) void operator delete(void* p) noexcept { free(p); }
__attribute__((visibility("default"))) void operator delete[](void* p) noexcept { free(p); }
__attribute__((visibility("default"))) void operator delete(void* p, size_t) noexcept { free(p); }
__attribute__((visibility("default"))) void operator delete[](void* p, size_t) noexcept { free(p); }
#pragma GCC diagnostic pop

namespace {

// ---- the loaded library's address range ----

struct Range {
    uintptr_t begin = 0, end = 0;
    bool has(const void* p) const {
        const auto a = reinterpret_cast<uintptr_t>(p);
        return a >= begin && a < end;
    }
};

Range rangeOf(void* handle) {
    struct link_map* map = nullptr;
    Range r;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || !map) return r;
    struct Search {
        const char* name;
        Range* range;
    } search{map->l_name, &r};
    dl_iterate_phdr(
        [](struct dl_phdr_info* info, size_t, void* data) {
            auto* s = static_cast<Search*>(data);
            if (!info->dlpi_name || std::string(info->dlpi_name) != s->name) return 0;
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& ph = info->dlpi_phdr[i];
                if (ph.p_type != PT_LOAD) continue;
                const uintptr_t b = info->dlpi_addr + ph.p_vaddr, e = b + ph.p_memsz;
                if (!s->range->begin || b < s->range->begin) s->range->begin = b;
                if (e > s->range->end) s->range->end = e;
            }
            return 1;
        },
        &search);
    return r;
}

// The calls made while `path` loaded whose stack passes through it, as
// "what" texts; `loaded` tells whether dlopen succeeded.
std::vector<std::string> ownCallsWhileLoading(const char* path, bool& loaded) {
    callCount = 0;
    recording = true;
    void* handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    recording = false;
    loaded = handle != nullptr;
    std::vector<std::string> own;
    if (!handle) return own;
    const Range range = rangeOf(handle);
    const int n = std::min(callCount.load(), kMaxCalls);
    for (int i = 0; i < n; ++i)
        for (int f = 0; f < calls[i].depth; ++f)
            if (range.has(calls[i].frames[f])) {
                own.push_back(calls[i].what);
                break;
            }
    dlclose(handle);
    return own;
}

// ---- the library file: what the loader runs of it ----

std::string readFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

struct LoadTimeCode {
    std::vector<std::string> initFunctions;  // names, or "?" where the symbol table does not tell
    int indirectFunctions = 0;               // IRELATIVE relocations: resolvers run at load
    bool hasSymbolTable = false;
    bool hasPreinit = false;
};

LoadTimeCode loadTimeCodeOf(const std::string& image) {
    LoadTimeCode out;
    const auto* base = reinterpret_cast<const uint8_t*>(image.data());
    const auto* eh = reinterpret_cast<const Elf64_Ehdr*>(base);
    const auto* sections = reinterpret_cast<const Elf64_Shdr*>(base + eh->e_shoff);
    const Elf64_Shdr* init = nullptr;
    const Elf64_Shdr* symtab = nullptr;
    std::vector<const Elf64_Shdr*> relas;
    for (int i = 0; i < eh->e_shnum; ++i) {
        const Elf64_Shdr& s = sections[i];
        if (s.sh_type == SHT_INIT_ARRAY) init = &s;
        if (s.sh_type == SHT_PREINIT_ARRAY) out.hasPreinit = true;
        if (s.sh_type == SHT_SYMTAB) symtab = &s;
        if (s.sh_type == SHT_RELA) relas.push_back(&s);
    }
    // Addresses the relocations give, by the place they write to.
    auto relocatedValue = [&](uint64_t place, uint64_t stored) {
        for (const Elf64_Shdr* r : relas) {
            const auto* rel = reinterpret_cast<const Elf64_Rela*>(base + r->sh_offset);
            for (size_t k = 0; k < r->sh_size / sizeof(Elf64_Rela); ++k)
                if (rel[k].r_offset == place && ELF64_R_TYPE(rel[k].r_info) == R_X86_64_RELATIVE)
                    return static_cast<uint64_t>(rel[k].r_addend);
        }
        return stored;
    };
    for (const Elf64_Shdr* r : relas) {
        const auto* rel = reinterpret_cast<const Elf64_Rela*>(base + r->sh_offset);
        for (size_t k = 0; k < r->sh_size / sizeof(Elf64_Rela); ++k)
            if (ELF64_R_TYPE(rel[k].r_info) == R_X86_64_IRELATIVE) ++out.indirectFunctions;
    }
    out.hasSymbolTable = symtab != nullptr;
    if (!init) return out;
    const auto* entries = reinterpret_cast<const uint64_t*>(base + init->sh_offset);
    for (size_t k = 0; k < init->sh_size / sizeof(uint64_t); ++k) {
        const uint64_t address = relocatedValue(init->sh_addr + 8 * k, entries[k]);
        std::string name = "?";
        if (symtab) {
            const auto* syms = reinterpret_cast<const Elf64_Sym*>(base + symtab->sh_offset);
            const char* strtab = reinterpret_cast<const char*>(base + sections[symtab->sh_link].sh_offset);
            for (size_t s = 0; s < symtab->sh_size / sizeof(Elf64_Sym); ++s)
                if (ELF64_ST_TYPE(syms[s].st_info) == STT_FUNC && syms[s].st_value == address) {
                    name = strtab + syms[s].st_name;
                    break;
                }
        }
        out.initFunctions.push_back(name);
    }
    return out;
}

// Only the compiler's start-up file puts a function here (frame_dummy,
// which registers nothing for a C++ library): everything else is ours.
std::vector<std::string> ownInitFunctions(const LoadTimeCode& code) {
    std::vector<std::string> own;
    for (const std::string& name : code.initFunctions)
        if (name != "frame_dummy") own.push_back(name);
    if (!code.hasSymbolTable && code.initFunctions.size() <= 1) own.clear();
    return own;
}

std::string joined(const std::vector<std::string>& v) {
    std::string s;
    for (const std::string& x : v) s += (s.empty() ? "" : ", ") + x;
    return s;
}

// backtrace loads its unwinder on first use: before any recording.
void prepareBacktrace() {
    void* frames[4];
    backtrace(frames, 4);
}

class LoadTest : public ::testing::TestWithParam<Deliverable> {
protected:
    static void SetUpTestSuite() { prepareBacktrace(); }
};

TEST_P(LoadTest, InitArrayHoldsNothingOfOurs) {
    const std::string image = readFile(GetParam().library);
    ASSERT_GT(image.size(), sizeof(Elf64_Ehdr)) << GetParam().library;
    const LoadTimeCode code = loadTimeCodeOf(image);
    EXPECT_TRUE(ownInitFunctions(code).empty()) << joined(ownInitFunctions(code));
    EXPECT_EQ(code.indirectFunctions, 0);
    EXPECT_FALSE(code.hasPreinit);
}

TEST_P(LoadTest, LoadingAllocatesNothingAndMakesNoLocale) {
    bool loaded = false;
    const std::vector<std::string> own = ownCallsWhileLoading(GetParam().library, loaded);
    ASSERT_TRUE(loaded) << dlerror();
    EXPECT_TRUE(own.empty()) << joined(own);
}

INSTANTIATE_TEST_SUITE_P(Deliverables, LoadTest, ::testing::ValuesIn(kDeliverables),
                         [](const auto& info) { return std::string(info.param.format); });

// The checks see what a static initialiser does: the fixture's heap string
// and locale are found, and so is its initialiser in the init array.
TEST(LoadTestFixture, StaticInitialisersAreFound) {
    const LoadTimeCode code = loadTimeCodeOf(readFile(OVF_LOAD_FIXTURE));
    EXPECT_FALSE(ownInitFunctions(code).empty());
    prepareBacktrace();
    bool loaded = false;
    const std::vector<std::string> own = ownCallsWhileLoading(OVF_LOAD_FIXTURE, loaded);
    ASSERT_TRUE(loaded) << dlerror();
    const std::string all = joined(own);
    EXPECT_NE(all.find("operator new"), std::string::npos) << all;
    EXPECT_NE(all.find("newlocale"), std::string::npos) << all;
}

}  // namespace
