/*
 * Checks which paths count as copies: those that end in .sav in either case and hold no slash,
 * with the rest of the name free to be any bytes.
 */
#include <gtest/gtest.h>

#include <string>

#include "report/folder_copy.h"

TEST(FolderCopy, OnlySavFilesDirectlyInTheFolder)
{
    struct Row {
        std::string path;
        bool copy;
    };
    // The byte 0xC1 is 'A' with its top bit set, so a comparison that dropped that bit would
    // accept the row holding it.
    const Row rows[] = {
        {"Rating.sav", true},
        {"Rating-20240501T190000Z.sav", true},
        {"BACKUP.SAV", true},
        {"mixed.SaV", true},
        {".sav", true},
        {"evening copy, \"two\".sav", true},
        {std::string("\x93\xfa\x96\x7b.sav"), true}, // any bytes before the end
        {"Rating.sav.txt", false},
        {"Rating.sa", false},
        {"Ratingsav", false},
        {"sav", false},
        {"", false},
        {"Rating.s\xc1v", false}, // no case folding past ASCII
        {"older/Rating.sav", false},
        {"/Rating.sav", false},
        {"a/b/Rating.sav", false},
        {"older.sav/notes.txt", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(is_folder_copy(reinterpret_cast<const unsigned char*>(row.path.data()),
                                 row.path.size()),
                  row.copy);
    }
}
