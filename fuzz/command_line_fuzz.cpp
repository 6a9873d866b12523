// The program's folder from any command line (the input up to its first NUL),
// with code page 932's lead bytes. The folder must be what a reference walk
// written here from the rules gives, a prefix of the path, never written past
// its 262 bytes (an exactly sized heap buffer for AddressSanitizer, guard bytes
// around a second one for every build), and a lead byte's partner must never
// count as a separator, quote or space: with every partner replaced by a plain
// byte the folder keeps its length and differs only in those bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/program_directory.h"
#include "fuzz/fuzz_check.h"

namespace {

constexpr std::size_t FOLDER_BYTES = 262;
constexpr std::size_t PATH_LIMIT = 260;
constexpr std::size_t GUARD_BYTES = 32;
constexpr unsigned char GUARD = 0xA5;
constexpr unsigned char PLAIN = '@';

bool cp932_lead_byte(unsigned char byte)
{
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// One character of the path: a single byte, or a lead byte with its partner.
struct Unit {
    std::size_t offset;
    bool pair;
};

bool is_ascii_letter(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The path is the first token: after an opening quote up to the next quote,
// otherwise up to a quote or a space; characters starting at 260 or later are
// not taken. The folder ends at the last single-byte '\' or '/', which stays
// when it is the root ("\" at the start, or after a drive letter and colon).
std::string reference_folder(const unsigned char* line)
{
    const bool quoted = line[0] == '"';
    const unsigned char* path = quoted ? line + 1 : line;

    std::vector<Unit> units;
    std::size_t at = 0;
    while (at < PATH_LIMIT && path[at] != 0) {
        if (cp932_lead_byte(path[at])) {
            units.push_back({at, true});
            if (path[at + 1] == 0) {
                break; // the lead byte is taken, the NUL ends the line
            }
            at += 2;
            continue;
        }
        if (path[at] == '"' || (!quoted && path[at] == ' ')) {
            break;
        }
        units.push_back({at, false});
        ++at;
    }

    for (std::size_t u = units.size(); u-- > 0;) {
        const Unit unit = units[u];
        const unsigned char c = path[unit.offset];
        if (unit.pair || (c != '\\' && c != '/')) {
            continue;
        }
        const bool drive_root = u == 2 && !units[0].pair && is_ascii_letter(path[0]) &&
                                !units[1].pair && path[1] == ':';
        const std::size_t length = unit.offset == 0 || drive_root ? unit.offset + 1 : unit.offset;
        return std::string(reinterpret_cast<const char*>(path), length);
    }
    return "";
}

using Folder = char[FOLDER_BYTES];

// The folder written into a heap block of exactly 262 bytes.
std::string folder_exact(const char* line)
{
    const std::unique_ptr<char[]> block(new char[FOLDER_BYTES]);
    std::memset(block.get(), GUARD, FOLDER_BYTES);
    Folder& folder = *reinterpret_cast<Folder*>(block.get());
    program_folder(line, cp932_lead_byte, folder);
    const void* end = std::memchr(folder, '\0', FOLDER_BYTES);
    FUZZ_CHECK(end != nullptr, "folder not terminated");
    return std::string(folder, static_cast<std::size_t>(static_cast<const char*>(end) - folder));
}

// The folder written between guard bytes, which must stay untouched.
std::string folder_guarded(const char* line)
{
    std::vector<unsigned char> block(GUARD_BYTES + FOLDER_BYTES + GUARD_BYTES, GUARD);
    Folder& folder = *reinterpret_cast<Folder*>(block.data() + GUARD_BYTES);
    program_folder(line, cp932_lead_byte, folder);
    for (std::size_t i = 0; i < GUARD_BYTES; ++i) {
        FUZZ_CHECK(block[i] == GUARD, "written before the folder");
        FUZZ_CHECK(block[GUARD_BYTES + FOLDER_BYTES + i] == GUARD, "written past the folder");
    }
    const void* end = std::memchr(folder, '\0', FOLDER_BYTES);
    FUZZ_CHECK(end != nullptr, "folder not terminated");
    return std::string(folder, static_cast<std::size_t>(static_cast<const char*>(end) - folder));
}

// Every partner of a lead byte (but a terminating NUL) replaced by a plain
// byte; returns where the replacements went, counted from the path's start.
std::vector<std::size_t> plain_partners(std::vector<char>& line)
{
    std::vector<std::size_t> replaced;
    const std::size_t start = line[0] == '"' ? 1 : 0;
    for (std::size_t at = start; line[at] != '\0'; ++at) {
        if (cp932_lead_byte(static_cast<unsigned char>(line[at]))) {
            if (line[at + 1] == '\0') {
                break;
            }
            ++at;
            line[at] = static_cast<char>(PLAIN);
            replaced.push_back(at - start);
        }
    }
    return replaced;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 65536) {
        return 0;
    }
    // The command line as the system hands it over: the bytes up to the first
    // NUL, in a block of exactly that size so any read past it is caught.
    const void* nul = std::memchr(data, '\0', size);
    const std::size_t length =
        nul != nullptr ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - data)
                       : size;
    std::vector<char> line(data, data + length);
    line.push_back('\0');
    const std::unique_ptr<char[]> exact(new char[line.size()]);
    std::memcpy(exact.get(), line.data(), line.size());

    const std::string expected =
        reference_folder(reinterpret_cast<const unsigned char*>(exact.get()));
    const std::string folder = folder_exact(exact.get());
    FUZZ_CHECK(folder == expected, "folder differs from the reference walk");
    FUZZ_CHECK(folder_guarded(exact.get()) == folder, "folder depends on the buffer");

    const char* path = exact.get() + (exact[0] == '"' ? 1 : 0);
    FUZZ_CHECK(std::strncmp(path, folder.c_str(), folder.size()) == 0,
               "folder is not a prefix of the path");
    FUZZ_CHECK(folder.size() <= PATH_LIMIT, "folder longer than the path limit");

    std::vector<char> plain = line;
    const std::vector<std::size_t> replaced = plain_partners(plain);
    const std::string plain_folder = folder_guarded(plain.data());
    FUZZ_CHECK(plain_folder.size() == folder.size(), "a partner byte moved the cut");
    std::string restored = plain_folder;
    for (const std::size_t at : replaced) {
        if (at < restored.size()) {
            FUZZ_CHECK(restored[at] == static_cast<char>(PLAIN), "partner byte not kept");
            restored[at] = path[at];
        }
    }
    FUZZ_CHECK(restored == folder, "a partner byte changed the folder");
    return 0;
}
