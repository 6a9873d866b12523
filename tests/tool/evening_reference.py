"""An independent reading of the evening in a history of snapshots, for
history_tool_reference.py: the runs of wins and losses, the sessions split by
a gap, the peaks, as --history --json and the sessions CSV give them.

Snapshots are (name, time, data, restore) in the history's order, as
history_tool_reference.expected_history gives them."""
import struct

from report_reference import HIDDEN, NAMES, percent
from report_tool_reference import expected_changes, fields

SHOWN = [k for k in range(13) if k not in HIDDEN]
TOTALS = ["total_battles", "total_wins", "total_losses", "total_draws", "total_disconnects"]


def battles_of(data):
    return struct.unpack_from("<i", data, 8)[0]


def is_restart(snapshots, i):
    """The step to snapshot i: battles fell, or a backup put back."""
    return i > 0 and (snapshots[i][3] or battles_of(snapshots[i][2]) < battles_of(snapshots[i - 1][2]))


def runs(snapshots, first, last):
    """(current, longest, its first snapshot, its last) over the steps to
    snapshots first+1 ... last."""
    current, longest, longest_at = 0, 0, (None, None)
    wins, began = 0, None
    for i in range(first + 1, last + 1):
        old, new = fields(snapshots[i - 1][2])[0], fields(snapshots[i][2])[0]
        battles, won, lost, drawn, cut = (n - o for n, o in zip(new, old))
        if is_restart(snapshots, i):
            wins, current = 0, 0
        elif won > 0 and lost <= 0 and drawn <= 0 and cut <= 0:
            if wins == 0:
                began = i - 1
            wins += won
            current = wins
            if wins > longest:
                longest, longest_at = wins, (began, i)
        elif lost > 0 and won <= 0 and drawn <= 0 and cut <= 0:
            wins = 0
            current = min(current, 0) - lost
        elif max(battles, won, lost, drawn, cut) > 0:
            wins, current = 0, 0
    return current, longest, longest_at[0], longest_at[1]


def summed(changes):
    """The sum of --since changes, as the change of what a session played."""
    out = {name: 0 for name in TOTALS}
    out["average_rating"] = 0
    slots = {}
    for change in changes:
        for name in TOTALS + ["average_rating"]:
            out[name] += change[name]
        for slot in change["slots"]:
            into = slots.setdefault(slot["slot"], {"slot": slot["slot"], "name": slot["name"],
                                                   "battles": 0, "wins": 0, "losses": 0,
                                                   "draws": 0, "rating": 0})
            for field in ("battles", "wins", "losses", "draws", "rating"):
                into[field] += slot[field]
    out["average_rating_text"] = str(out["average_rating"])
    out["slots"] = [slots[k] for k in SHOWN
                    if k in slots and any(v for f, v in slots[k].items() if f not in ("slot", "name"))]
    out["changed"] = any(out[n] for n in TOTALS) or out["average_rating"] != 0 or bool(out["slots"])
    return {"changed": out.pop("changed"), **out}


def sessions(snapshots, gap, utc_text):
    """The sessions as --history --json gives them: those whose battles rose.
    A session's rating points: every shown slot's rating change, summed over
    its steps that are not restarts."""
    out = []
    first = 0
    while first < len(snapshots):
        last = first
        while last + 1 < len(snapshots) and snapshots[last + 1][1] - snapshots[last][1] <= gap:
            last += 1
        before = max(first - 1, 0)
        changes, played, restarts, points = [], set(), 0, 0
        for i in range(before + 1, last + 1):
            if is_restart(snapshots, i):
                restarts += 1
                continue
            changes.append(expected_changes(snapshots[i - 1][2], snapshots[i][2]))
            old, new = fields(snapshots[i - 1][2])[1], fields(snapshots[i][2])[1]
            played |= {k for k in SHOWN if new[k][1] > old[k][1]}
            points += sum(new[k][0] - old[k][0] for k in SHOWN)
        change = summed(changes)
        if change["total_battles"] <= 0:
            first = last + 1
            continue
        start_records, start_average = fields(snapshots[before][2])[1:]
        end_records, end_average = fields(snapshots[last][2])[1:]
        out.append({
            "start": utc_text(snapshots[first][1]), "end": utc_text(snapshots[last][1]),
            "snapshots": last - first + 1, "restarts": restarts,
            "best_win_streak": runs(snapshots, before, last)[1],
            "change": change,
            "average_rating_before": start_average, "average_rating_before_text": str(start_average),
            "average_rating_after": end_average, "average_rating_after_text": str(end_average),
            "rating_points": points,
            "characters": [{"slot": k, "name": NAMES[k], "rating_before": start_records[k][0],
                            "rating_after": end_records[k][0]} for k in SHOWN if k in played],
        })
        first = last + 1
    return out


def streaks(snapshots, utc_text):
    if not snapshots:
        return {"current": 0, "longest_win": {"length": 0, "start": None, "end": None}}
    current, longest, first, last = runs(snapshots, 0, len(snapshots) - 1)
    return {"current": current, "longest_win": {
        "length": longest,
        "start": utc_text(snapshots[first][1]) if longest else None,
        "end": utc_text(snapshots[last][1]) if longest else None}}


def peaks(snapshots, utc_text):
    """Reached by play: the average's from snapshots with battles, a slot's
    from those where its battles are above zero."""
    average, slots = None, []
    for i, (_, time, data, _) in enumerate(snapshots):
        totals, _, rating = fields(data)
        if totals[0] > 0 and (average is None or rating > average["rating"]):
            average = {"rating": rating, "rating_text": str(rating), "time": utc_text(time)}
    for k in SHOWN:
        records = [fields(data)[1][k] for _, _, data, _ in snapshots]
        played = [i for i in range(len(records)) if records[i][1] > 0]
        if not played:
            continue
        best = max(played, key=lambda i: (records[i][0], -i))
        slots.append({"slot": k, "name": NAMES[k], "rating": records[best][0],
                      "time": utc_text(snapshots[best][1])})
    return {"average_rating": average, "slots": slots}


def sessions_csv_rows(snapshots, gap, utc_text):
    rows = [["start", "end", "snapshots", "restarts", "battles", "wins", "losses", "draws",
             "disconnections", "win_rate", "average_rating_before", "average_rating_after",
             "best_win_streak", "rating_points"]]
    for s in sessions(snapshots, gap, utc_text):
        played = [s["change"][name] for name in TOTALS]
        rows.append([s["start"], s["end"], str(s["snapshots"]), str(s["restarts"])] +
                    [str(n) for n in played] +
                    [percent(played[1], played[0], 2), s["average_rating_before_text"],
                     s["average_rating_after_text"], str(s["best_win_streak"]),
                     str(s["rating_points"])])
    return rows
