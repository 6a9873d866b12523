// The folder --keep fills while a watch runs: each new snapshot once, under
// its kept name, never half written.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>

struct KeptFolder {
    std::string folder;
    bool ready = false;                     // made, cleaned and read
    std::unordered_set<std::uint64_t> keys; // snapshot_key of each .sav file's bytes there
};

// Makes the folder (and those above it) when missing, removes the
// temporary files a killed watch left there (".Rating-*.tmp" untouched for
// STALE_TEMPORARY_SECONDS: another watch may be writing a newer one) and
// learns the bytes of the .sav files it holds, so none is saved twice.
// False with the reason; keep_snapshot tries again.
bool prepare_kept_folder(KeptFolder& kept, std::string& error);

inline constexpr std::int64_t STALE_TEMPORARY_SECONDS = 60;

enum class KeepOutcome { kept, already_there, failed };

// Saves the 1396 bytes of a valid image as Rating-YYYYMMDDTHHMMSSZ.sav of
// `modified_seconds` (with -2, -3 ... when that name holds other bytes),
// unless the same bytes are already in the folder: under that name (kept by
// another watch meanwhile, too), or anywhere unless `again` (a restored
// backup, kept under its own time as well, after any other bytes kept in
// that second: a restore within the second of its reset comes after it). `name` is the kept file's
// name when kept; `error` the reason when it failed.
KeepOutcome keep_snapshot(KeptFolder& kept, const unsigned char* bytes,
                          std::int64_t modified_seconds, bool again, std::string& name,
                          std::string& error);
