/*
 * Commands that prepare and probe files for tests, plus a reader for whole files. The seal command
 * starts from a default rating image, applies named field values, seals it, may then spoil one
 * integrity check, and finally adjusts the length before writing. That order matters, since
 * sealing has to follow the field changes and spoiling has to follow sealing. The commands return
 * 0 for success, 1 when the file system refuses and 2 for bad arguments.
 */
#include "rating_files.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

#include "arguments.h"
#include "checks.h"
#include "fixtures.h"
#include "rating/integrity.h"
#include "rating/load_rating_image.h"
#include "rating/rating_image.h"

namespace {

// Held as long long so that a parsed number can be compared with the 32-bit limits before it is
// narrowed.
constexpr long long INT32_LOW = std::numeric_limits<std::int32_t>::min();
constexpr long long INT32_HIGH = std::numeric_limits<std::int32_t>::max();
// Enough for any file a test writes after the image.
constexpr long long TAIL_LIMIT = 1 << 20;

// Pairs a command line name with a pointer to member, so that one table works for whichever image
// field_of is given.
struct HeaderField {
    const char* name;
    std::int32_t RatingHeader::*field;
};

const HeaderField HEADER_FIELDS[] = {
    {"aux", &RatingHeader::header_aux},    {"battles", &RatingHeader::total_battles},
    {"wins", &RatingHeader::total_wins},   {"losses", &RatingHeader::total_losses},
    {"draws", &RatingHeader::total_draws}, {"disconnects", &RatingHeader::total_disconnects},
};

struct CharacterField {
    const char* name;
    std::int32_t CharacterRecord::*field;
};

const CharacterField CHARACTER_FIELDS[] = {
    {"rating", &CharacterRecord::rating}, {"battles", &CharacterRecord::battles},
    {"wins", &CharacterRecord::wins},     {"draws", &CharacterRecord::draws},
    {"losses", &CharacterRecord::losses},
};

// Taken from the array's own size, so the accepted extraN range follows the record's layout.
constexpr std::size_t EXTRA_COUNT = sizeof(CharacterRecord::extra) / sizeof(std::int32_t);

// The field a name stands for: a header field ("battles"), or cK.NAME and
// cK.extraN for character slot K (K and N decimal); nullptr for any other.
std::int32_t* field_of(RatingImage& image, const std::string& name)
{
    // Header names contain no dot, so trying them first cannot shadow a cK.NAME form.
    for (const HeaderField& entry : HEADER_FIELDS) {
        if (name == entry.name) {
            return &(image.header.*entry.field);
        }
    }
    const std::size_t dot = name.find('.');
    long long slot = 0;
    // For "c12.wins" the dot is at 3, so substr(1, 2) yields "12". The missing-dot test must
    // precede the parse, and the range limit keeps the slot inside the characters array.
    if (name.size() < 2 || name[0] != 'c' || dot == std::string::npos ||
        !parse_decimal(name.substr(1, dot - 1), 0, CHARACTER_COUNT - 1, slot)) {
        return nullptr;
    }
    CharacterRecord& record = image.characters[slot];
    const std::string field = name.substr(dot + 1);
    for (const CharacterField& entry : CHARACTER_FIELDS) {
        if (field == entry.name) {
            return &(record.*entry.field);
        }
    }
    long long extra = 0;
    // The rfind from position 0 is a prefix test, and substr(5) skips the word: "extra4" leaves
    // "4". The upper limit is the last valid index.
    if (field.rfind("extra", 0) == 0 &&
        parse_decimal(field.substr(5), 0, static_cast<long long>(EXTRA_COUNT) - 1, extra)) {
        return &record.extra[extra];
    }
    return nullptr;
}

} // namespace

bool read_whole_file(const std::string& path, std::vector<unsigned char>& bytes)
{
    // Full sharing, so that reading the expected figures never disturbs a
    // handle the test holds on purpose.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // A failed open leaves the caller's vector untouched; it is emptied only once the file is
    // open.
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    bytes.clear();
    unsigned char chunk[4096];
    DWORD got = 0;
    // A successful read of zero bytes marks the end of the file. Only the got bytes are appended,
    // because the last chunk is usually shorter than the buffer.
    while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0) {
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    CloseHandle(file);
    return true;
}

int command_seal(const std::vector<std::string>& arguments)
{
    if (arguments.size() < 2) {
        std::fputs("seal FILE [FIELD=VALUE]... [--break size|sum|check] [--tail N] [--cut N]\n",
                   stderr);
        return 2;
    }
    const std::string& path = arguments[1];
    RatingImage image = default_rating_image();
    std::string broken;
    long long tail = 0;
    // -1 stands for no cut, because 0 is a real request that produces an empty file.
    long long cut = -1;
    for (std::size_t i = 2; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // An option given last, without a value, fails this test, falls through to the field
        // parsing and is rejected there, as it has no equals sign.
        if ((argument == "--break" || argument == "--tail" || argument == "--cut") &&
            i + 1 < arguments.size()) {
            const std::string& value = arguments[++i];
            if (argument == "--break") {
                broken = value;
            } else if (!parse_decimal(value, 0, TAIL_LIMIT, argument == "--tail" ? tail : cut)) {
                std::fprintf(stderr, "seal: not a number from 0 to %lld: %s\n", TAIL_LIMIT,
                             value.c_str());
                return 2;
            }
            continue;
        }
        // "c0.rating=-5" splits at index 9 into the name "c0.rating" and the text "-5". Fields are
        // assigned in argument order, so a repeated one keeps its last value.
        const std::size_t equals = argument.find('=');
        long long value = 0;
        std::int32_t* field =
            equals == std::string::npos ? nullptr : field_of(image, argument.substr(0, equals));
        // The null test has to come first: without an equals sign, npos + 1 wraps to 0 and the
        // whole argument would be parsed as the number.
        if (field == nullptr ||
            !parse_decimal(argument.substr(equals + 1), INT32_LOW, INT32_HIGH, value)) {
            std::fprintf(stderr, "seal: unknown field or not a 32-bit decimal value: %s\n",
                         argument.c_str());
            return 2;
        }
        *field = static_cast<std::int32_t>(value);
    }
    // Done after the last field assignment, so that the integrity values belong to the final
    // contents.
    image = sealed(image);
    // Each break spoils one check only, so each check is tried on its own.
    if (broken == "size") {
        image.header.image_size = static_cast<std::int32_t>(RATING_IMAGE_SIZE) - 1;
        // Recomputed over the wrong size, so that the size alone is at fault and the other checks
        // still agree with the image.
        image = with_integrity_words(image);
    } else if (broken == "sum") {
        image.byte_sum += 1;
        // Recomputed after the sum was changed, so the check value matches the image with its
        // wrong sum.
        image.check_value = rating_check_value(bytes_of(image).data());
    } else if (broken == "check") {
        // Flipping the lowest bit is sure to give a different value, and nothing is recomputed
        // afterwards.
        image.check_value ^= 1;
    } else if (!broken.empty()) {
        // The name is judged only here, but still before the write, so a misspelt break leaves no
        // file behind.
        std::fprintf(stderr, "seal: unknown break: %s\n", broken.c_str());
        return 2;
    }
    std::vector<unsigned char> bytes = bytes_of(image);
    bytes.insert(bytes.end(), static_cast<std::size_t>(tail), 0xA5);
    // The cut counts from the start of the image with its tail already added. A cut at or beyond
    // that length changes nothing, while "--tail 8 --cut 0" writes an empty file.
    if (cut >= 0 && static_cast<std::size_t>(cut) < bytes.size()) {
        bytes.resize(static_cast<std::size_t>(cut));
    }
    if (!write_file(path, bytes)) {
        std::fprintf(stderr, "seal: cannot write %s\n", path.c_str());
        return 1;
    }
    return 0;
}

int command_mkdir(const std::vector<std::string>& arguments)
{
    if (arguments.size() != 2) {
        std::fputs("mkdir DIR\n", stderr);
        return 2;
    }
    // A directory that is already there counts as success, so the command can be repeated. Only
    // the last path component is created; its parent must exist.
    if (!CreateDirectoryA(arguments[1].c_str(), nullptr) &&
        GetLastError() != ERROR_ALREADY_EXISTS) {
        std::fprintf(stderr, "mkdir: cannot create %s (error %lu)\n", arguments[1].c_str(),
                     GetLastError());
        return 1;
    }
    return 0;
}

// Exit code 0 when FILE can be opened for reading, 1 when not: whether the
// Wine server honours a file's permissions here.
int command_can_open(const std::vector<std::string>& arguments)
{
    if (arguments.size() != 2) {
        std::fputs("can-open FILE\n", stderr);
        return 2;
    }
    HANDLE file = CreateFileA(arguments[1].c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // Being refused is an answer here rather than a fault, so it goes to note() with the system's
    // error number and not to fail().
    if (file == INVALID_HANDLE_VALUE) {
        note("cannot open %s (error %lu)", arguments[1].c_str(), GetLastError());
        return 1;
    }
    CloseHandle(file);
    note("opened %s", arguments[1].c_str());
    return 0;
}
