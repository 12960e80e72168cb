/*
 * Lists what a 64-bit ELF library exports by laying the system's ELF structs directly over the
 * file's bytes. readFile supplies the image; exportedSymbols finds the symbol and version
 * sections, maps version indexes to names, then filters the symbols. The image must be complete
 * and in the machine's byte order. Names are copied out, so the result outlives the image.
 */
#pragma once
// A built library's file and its dynamic symbol table, for the tests that
// check what a plug-in library exports.
#include <elf.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace testsupport {

// A file that cannot be opened gives an empty string, so check for that before parsing the result
// as an image.
inline std::string readFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

struct DynamicSymbol {
    std::string name;
    std::string version;
    // Orders by name alone, so a std::set would treat two versions of one name as duplicates.
    bool operator<(const DynamicSymbol& o) const { return name < o.name; }
};

// The defined global symbols of the dynamic symbol table, with their version names.
inline std::vector<DynamicSymbol> exportedSymbols(const std::string& image) {
    const auto* base = reinterpret_cast<const uint8_t*>(image.data());
    const auto* eh = reinterpret_cast<const Elf64_Ehdr*>(base);
    const auto* sections = reinterpret_cast<const Elf64_Shdr*>(base + eh->e_shoff);
    const Elf64_Shdr* dynsym = nullptr;
    const Elf64_Shdr* versym = nullptr;
    const Elf64_Shdr* verdef = nullptr;
    for (int i = 0; i < eh->e_shnum; ++i) {
        if (sections[i].sh_type == SHT_DYNSYM) dynsym = &sections[i];
        if (sections[i].sh_type == SHT_GNU_versym) versym = &sections[i];
        if (sections[i].sh_type == SHT_GNU_verdef) verdef = &sections[i];
    }
    std::vector<DynamicSymbol> out;
    if (!dynsym) return out;
    // sh_link of the symbol table is the section index of its string table; the version names
    // below are looked up there too.
    const char* strtab = reinterpret_cast<const char*>(base + sections[dynsym->sh_link].sh_offset);
    // Version index -> name, from the version definitions.
    std::vector<std::string> versionNames(16);
    if (verdef) {
        const uint8_t* p = base + verdef->sh_offset;
        // The definitions form a chain: vd_next is a byte offset from the current entry, and zero
        // ends it. The first auxiliary entry holds the version's own name.
        for (;;) {
            const auto* vd = reinterpret_cast<const Elf64_Verdef*>(p);
            const auto* aux = reinterpret_cast<const Elf64_Verdaux*>(p + vd->vd_aux);
            if (vd->vd_ndx < versionNames.size()) versionNames[vd->vd_ndx] = strtab + aux->vda_name;
            if (!vd->vd_next) break;
            p += vd->vd_next;
        }
    }
    const auto* syms = reinterpret_cast<const Elf64_Sym*>(base + dynsym->sh_offset);
    const size_t count = dynsym->sh_size / sizeof(Elf64_Sym);
    // Entry 0 of an ELF symbol table is a reserved null symbol.
    for (size_t i = 1; i < count; ++i) {
        const Elf64_Sym& s = syms[i];
        const int bind = ELF64_ST_BIND(s.st_info);
        // Undefined symbols are imports, and weak definitions count as exports.
        if (s.st_shndx == SHN_UNDEF || (bind != STB_GLOBAL && bind != STB_WEAK)) continue;
        std::string name = strtab + s.st_name;
        std::string version;
        if (versym) {
            // The version table runs parallel to the symbols. Its top bit only marks a hidden
            // version, so 0x8002 means index 2.
            const uint16_t v = reinterpret_cast<const uint16_t*>(base + versym->sh_offset)[i] & 0x7FFF;
            if (v < versionNames.size()) version = versionNames[v];
        }
        // The version definition's own absolute symbol.
        if (s.st_shndx == SHN_ABS && name == version) continue;
        out.push_back({name, version});
    }
    return out;
}

}  // namespace testsupport
