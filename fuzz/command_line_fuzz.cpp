// The program's folder from any command line: the input up to its first NUL,
// read as code page 932 and converted to UTF-16 the way the system hands a
// Japanese command line to a wide program, so the seeds keep their meaning.
// The folder must be what a reference walk written here from the rules
// gives, a prefix of the path, never written past its 261 units (an exactly
// sized heap buffer for AddressSanitizer, guard units around a second one for
// every build), and no unit outside ASCII may count as a separator, quote or
// space, whatever its low byte: with every such unit replaced by a plain one
// the folder keeps its length and differs only in those units.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/program_directory.h"
#include "fuzz/fuzz_check.h"
#include "tests/support/cp932.h"

namespace {

constexpr std::size_t FOLDER_UNITS = 261;
constexpr std::size_t PATH_LIMIT = 260;
constexpr std::size_t GUARD_UNITS = 32;
constexpr char16_t GUARD = 0xA5A5;
constexpr char16_t PLAIN = u'@';

bool is_ascii_letter(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// The path is the first token: after an opening quote up to the next quote,
// otherwise up to a quote or a space; units from 260 on are not taken. The
// folder ends at the last '\' or '/', which stays when it is the root ("\" at
// the start, or after a drive letter and colon).
std::u16string reference_folder(const std::u16string& line)
{
    const bool quoted = !line.empty() && line[0] == u'"';
    std::u16string path = line.substr(quoted ? 1 : 0, PATH_LIMIT);
    const std::size_t end = path.find_first_of(quoted ? u"\"" : u"\" ");
    if (end != std::u16string::npos) {
        path.resize(end);
    }

    const std::size_t last = path.find_last_of(u"\\/");
    if (last == std::u16string::npos) {
        return u"";
    }
    const bool drive_root = last == 2 && path[1] == u':' && is_ascii_letter(path[0]);
    return path.substr(0, last == 0 || drive_root ? last + 1 : last);
}

using Folder = char16_t[FOLDER_UNITS];

std::u16string terminated(const Folder& folder)
{
    const char16_t* end = std::char_traits<char16_t>::find(folder, FOLDER_UNITS, u'\0');
    FUZZ_CHECK(end != nullptr, "folder not terminated");
    return std::u16string(folder, static_cast<std::size_t>(end - folder));
}

// The folder written into a heap block of exactly 261 units.
std::u16string folder_exact(const char16_t* line)
{
    const std::unique_ptr<char16_t[]> block(new char16_t[FOLDER_UNITS]);
    Folder& folder = *reinterpret_cast<Folder*>(block.get());
    std::fill(std::begin(folder), std::end(folder), GUARD);
    program_folder(line, folder);
    return terminated(folder);
}

// The folder written between guard units, which must stay untouched.
std::u16string folder_guarded(const char16_t* line)
{
    std::vector<char16_t> block(GUARD_UNITS + FOLDER_UNITS + GUARD_UNITS, GUARD);
    Folder& folder = *reinterpret_cast<Folder*>(block.data() + GUARD_UNITS);
    program_folder(line, folder);
    for (std::size_t i = 0; i < GUARD_UNITS; ++i) {
        FUZZ_CHECK(block[i] == GUARD, "written before the folder");
        FUZZ_CHECK(block[GUARD_UNITS + FOLDER_UNITS + i] == GUARD, "written past the folder");
    }
    return terminated(folder);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 65536) {
        return 0;
    }
    const void* nul = std::memchr(data, '\0', size);
    const std::size_t length =
        nul != nullptr ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - data)
                       : size;
    const std::u16string line =
        utf16_from_cp932(std::string(reinterpret_cast<const char*>(data), length));
    // In a block of exactly its size, so any read past the terminator is
    // caught.
    const std::unique_ptr<char16_t[]> exact(new char16_t[line.size() + 1]);
    std::memcpy(exact.get(), line.c_str(), (line.size() + 1) * sizeof(char16_t));

    const std::u16string folder = folder_exact(exact.get());
    FUZZ_CHECK(folder == reference_folder(line), "folder differs from the reference walk");
    FUZZ_CHECK(folder_guarded(exact.get()) == folder, "folder depends on the buffer");

    const std::size_t start = !line.empty() && line[0] == u'"' ? 1 : 0;
    FUZZ_CHECK(line.compare(start, folder.size(), folder) == 0,
               "folder is not a prefix of the path");
    FUZZ_CHECK(folder.size() <= PATH_LIMIT, "folder longer than the path limit");

    std::u16string plain = line;
    for (std::size_t at = start; at < plain.size(); ++at) {
        plain[at] = plain[at] < 0x80 ? plain[at] : PLAIN;
    }
    const std::u16string plain_folder = folder_guarded(plain.c_str());
    FUZZ_CHECK(plain_folder.size() == folder.size(), "a unit outside ASCII moved the cut");
    FUZZ_CHECK(plain_folder == plain.substr(start, folder.size()),
               "a unit outside ASCII changed the folder");
    return 0;
}
