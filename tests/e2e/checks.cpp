/*
 * Prints results at once and counts failures in one variable for the whole process, so a caller
 * can run on after a failure and choose its exit code last.
 */
#include "checks.h"

#include <cstdarg>
#include <cstdio>

namespace {

int failures = 0;

} // namespace

void fail(const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    std::fputs("FAIL: ", stderr);
    std::vfprintf(stderr, format, args);
    std::fputc('\n', stderr);
    std::fflush(stderr);
    va_end(args);
    ++failures;
}

void note(const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    std::vfprintf(stdout, format, args);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    va_end(args);
}

int failure_count()
{
    return failures;
}
