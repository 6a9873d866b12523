// The folder --keep fills while a watch runs: each state the watch reports,
// under its kept name, never half written.
#pragma once

#include <cstdint>
#include <string>

struct KeptFolder {
    std::string folder;
    bool ready = false; // made and cleaned
    // The last name of this watch, kept or found kept: its time and number.
    std::int64_t last_second = 0;
    std::uint32_t last_number = 0;
};

// Makes the folder (and those above it) when missing and removes the
// temporary files a killed watch left there (".Rating-*.tmp" untouched for
// STALE_TEMPORARY_SECONDS: another watch may be writing a newer one).
// False with the reason; keep_snapshot tries again.
bool prepare_kept_folder(KeptFolder& kept, std::string& error);

inline constexpr std::int64_t STALE_TEMPORARY_SECONDS = 60;

enum class KeepOutcome { kept, already_there, failed };

// Saves the 1396 bytes of a valid image as Rating-YYYYMMDDTHHMMSSZ.sav of
// `seconds`, with -2, -3 ... after the names of that second already taken:
// every state a watch reports is kept, a restore and a return to earlier
// bytes too, in the order it saw them. Only where a name of that second
// after the last this watch kept holds these very bytes (another watch of
// the same file kept them) is nothing written: already_there, under that
// name. `name` is the kept file's name; `error` the reason when it failed.
KeepOutcome keep_snapshot(KeptFolder& kept, const unsigned char* bytes, std::int64_t seconds,
                          std::string& name, std::string& error);
