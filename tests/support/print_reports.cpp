// Reads rating images of 1396 bytes each from standard input and writes the
// report of each (validated as a file would be), each followed by a NUL, for
// the comparison with the independent reference in report_reference.py.
#include <cstdio>
#include <string>
#include <vector>

#include "fixtures.h"
#include "rating/load_rating_image.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

int main()
{
#ifdef _WIN32
    // Text mode would stop at a 0x1A byte and turn LF into CR LF.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    std::vector<unsigned char> input;
    for (int c = std::getchar(); c != EOF; c = std::getchar()) {
        input.push_back(static_cast<unsigned char>(c));
    }
    for (std::size_t at = 0; at + RATING_IMAGE_SIZE <= input.size(); at += RATING_IMAGE_SIZE) {
        const RatingImage image = rating_image_from_bytes(input.data() + at, RATING_IMAGE_SIZE);
        std::string text = report_text(image);
        text.push_back('\0');
        if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) {
            return 1;
        }
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
