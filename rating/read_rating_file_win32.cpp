#include "rating/read_rating_file.h"

#include <windows.h>

std::size_t read_rating_file(unsigned char (&buffer)[RATING_IMAGE_SIZE])
{
    // Share mode 0: the open fails while something else has the file open, and
    // nothing else can open it while we read.
    HANDLE file = CreateFileA("Rating.sav", GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return 0;
    }
    DWORD read = 0;
    const BOOL ok = ReadFile(file, buffer, sizeof buffer, &read, nullptr);
    CloseHandle(file);
    return ok ? read : 0;
}
