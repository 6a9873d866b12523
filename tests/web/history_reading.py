"""An independent reading of a set of copies as a history, from the file
format and the history's rules alone: for the page's tests.

A copy's time is the time in its name when the name is a kept one
(Rating-YYYYMMDDTHHMMSSZ.sav, or -N before .sav), else its file time in
whole seconds; invalid copies are skipped; copies with the same first 1396
bytes are one snapshot, the earliest; the order is by time, then total
battles, then name; a step where the total battles fall is a restart."""
import calendar
import os
import re
import struct
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from report_reference import HIDDEN, average_rating, check_value, percent  # noqa: E402

KEPT = re.compile(rb"Rating-(\d{4})(\d\d)(\d\d)T(\d\d)(\d\d)(\d\d)Z(?:-([1-9]\d*))?\.sav")
SHOWN = [k for k in range(13) if k not in HIDDEN]


def kept_time(name):
    match = KEPT.fullmatch(name.encode("utf-8"))
    if not match or (match.group(7) is not None and int(match.group(7)) < 2):
        return None
    year, month, day, hour, minute, second = (int(g) for g in match.groups()[:6])
    try:
        time.strptime("%04d%02d%02d%02d%02d%02d" % (year, month, day, hour, minute, second),
                      "%Y%m%d%H%M%S")
    except ValueError:
        return None
    if year < 1970:
        return None
    return calendar.timegm((year, month, day, hour, minute, second))


def valid(data):
    return (len(data) >= 1396 and struct.unpack_from("<i", data, 0)[0] == 1396
            and struct.unpack_from("<I", data, 1388)[0] == sum(data[:1388])
            and struct.unpack_from("<I", data, 1392)[0] == check_value(data[:1396]))


def figures(data):
    words = struct.unpack_from("<349i", data)
    battles, wins, losses, draws, disconnects = words[2:7]
    records = [words[7 + 17 * k: 24 + 17 * k] for k in range(20)]
    return {
        "battles": battles, "wins": wins, "losses": losses, "draws": draws,
        "disconnects": disconnects, "win_rate": percent(wins, battles, 2),
        "average": average_rating(records),
        # Per shown slot: rating, battles.
        "slots": [(records[k][0], records[k][1]) for k in SHOWN],
    }


def history(paths):
    """Snapshots in order, each {time, name, figures, step, played}, and the
    names of the copies skipped."""
    taken, skipped = [], []
    for path in paths:
        with open(path, "rb") as file:
            data = file.read(1396)
        name = os.path.basename(path)
        if not valid(data):
            skipped.append(name)
            continue
        seconds = kept_time(name)
        if seconds is None:
            seconds = int(os.stat(path).st_mtime)
        taken.append((seconds, figures(data)["battles"], name.encode("utf-8"), data))
    taken.sort(key=lambda copy: copy[:3])
    snapshots, seen = [], set()
    for seconds, _, name, data in taken:
        if data in seen:
            continue
        seen.add(data)
        snapshots.append({"time": time.strftime("%Y-%m-%dT%H:%M:%SZ", time.gmtime(seconds)),
                          "seconds": seconds, "name": name.decode("utf-8"),
                          "figures": figures(data)})
    for before, after in zip(snapshots, snapshots[1:]):
        was, now = before["figures"], after["figures"]
        if now["battles"] < was["battles"]:
            after["step"] = "restart"
            after["played"] = []
            continue
        after["step"] = "change"
        after["change"] = {name: now[name] - was[name] for name in ("battles", "wins", "losses", "draws",
                                                                      "disconnects", "average")}
        after["played"] = [(i, b_after[0] - b_before[0]) for i, (b_before, b_after)
                           in enumerate(zip(was["slots"], now["slots"])) if b_after[1] > b_before[1]]
    if snapshots:
        snapshots[0]["step"] = "first"
        snapshots[0]["played"] = []
    return snapshots, skipped
