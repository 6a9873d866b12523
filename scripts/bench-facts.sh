# shellcheck shell=bash
# The facts a benchmark's figures depend on, as "name: value" lines at the
# top of its kept output, where bench/performance_tables.py reads them for
# the run's section of docs/performance.md. Sourced, not run.
#
#   bench_facts [NAME: VALUE ...]  prints the date, Wine, the compilers, the
#                                  cores and the load average now, the lines
#                                  given, and QUILLMERE_BENCH_NOTE when set
#                                  (a note on the run, for instance "while
#                                  other builds shared the machine")

bench_facts() {
    echo "date: $(date -u '+%Y-%m-%d %H:%M UTC')"
    echo "wine: $(wine --version)"
    echo "mingw: $(i686-w64-mingw32-g++-posix -dumpfullversion)"
    echo "g++: $(g++ -dumpfullversion)"
    echo "cores: $(nproc)"
    echo "load average: $(cut -d' ' -f1 /proc/loadavg)"
    local fact
    for fact in "$@"; do
        echo "$fact"
    done
    if [[ -n ${QUILLMERE_BENCH_NOTE:-} ]]; then
        echo "note: $QUILLMERE_BENCH_NOTE"
    fi
    echo
}
