"""What a test driver found different from what it expected, kept and told
in one shape."""


def narrowed(what, shown, wanted):
    """The first row of two lists of one length that differs, or the members
    of two objects that differ, rather than the whole document."""
    if isinstance(shown, list) and isinstance(wanted, list) and len(shown) == len(wanted):
        index = next(i for i, (a, b) in enumerate(zip(shown, wanted)) if a != b)
        return "%s [%d]" % (what, index), shown[index], wanted[index]
    if isinstance(shown, dict) and isinstance(wanted, dict):
        keys = sorted(set(shown) | set(wanted))
        differ = [k for k in keys if shown.get(k, "(none)") != wanted.get(k, "(none)")]
        return (what, {k: shown.get(k, "(none)") for k in differ},
                {k: wanted.get(k, "(none)") for k in differ})
    return what, shown, wanted


def expecter(failures):
    """expect(what, shown, wanted), which adds a line to `failures` when what
    is shown is not what is wanted."""
    def expect(what, shown, wanted):
        if shown != wanted:
            failures.append("%s:\n shown:    %r\n expected: %r" % narrowed(what, shown, wanted))
    return expect


def told(failures, summary, most=10):
    """Prints the first `most` failures and `summary` followed by their count;
    returns the exit status, 1 when any."""
    for failure in failures[:most]:
        print(failure)
    print("%s%d differences" % (summary, len(failures)))
    return 1 if failures else 0
