/*
 * Reads the rating file through POSIX calls.
 */
#include "rating/read_rating_file.h"

#include <fcntl.h>
#include <unistd.h>

std::size_t read_rating_file(unsigned char (&buffer)[RATING_IMAGE_SIZE])
{
    const int file = open("Rating.sav", O_RDONLY | O_CLOEXEC);
    if (file < 0) {
        return 0;
    }
    const ssize_t read_count = read(file, buffer, sizeof buffer);
    close(file);
    // A failed read returns -1, which the cast would turn into a huge count.
    return read_count > 0 ? static_cast<std::size_t>(read_count) : 0;
}
