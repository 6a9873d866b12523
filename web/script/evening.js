// The evening's figures of a history, as the core works them out by the
// tool's rules: its sessions (a table, and their CSV), the streak now, the
// longest win run and each character's peak beside the record.

import { zone_name } from "./charts.js";
import { cell, element, make_table } from "./elements.js";
import { csv_parts, local_time, windowed } from "./history.js";
import { c_text, core, utf8 } from "./module.js";
import { fill, shown_slots, words } from "./words.js";

export let sessions = []; // the sessions, oldest first: each its CSV row by column name

// The sessions as the core writes their CSV, where every figure is a plain
// number or time, never quoted.
function read_sessions() {
    const parts = csv_parts(core.sessions_csv_begin, core.sessions_csv_next);
    const bytes = new Uint8Array(parts.reduce((sum, part) => sum + part.length, 0));
    parts.reduce((at, part) => (bytes.set(part, at), at + part.length), 0);
    const [head, ...rows] = utf8.decode(bytes).split("\r\n").filter((line) => line !== "");
    const names = head.split(",");
    return rows.map((row) => Object.fromEntries(row.split(",").map((value, i) => [names[i], value])));
}

const seconds_of = (stamp) => Date.parse(stamp) / 1000;

// A session's figures as the page shows them, by the codes of their words.
function session_figures(session) {
    const [start, end] = [session.start, session.end].map((stamp) => local_time(seconds_of(stamp)));
    return {
        end: start.slice(0, 10) === end.slice(0, 10) ? end.slice(11) : end, battles: session.battles, wins: session.wins,
        losses: session.losses, draws: session.draws, restarts: session.restarts, win_rate: session.win_rate + "%",
        average: session.average_rating_before + " → " + session.average_rating_after,
        best_win_streak: session.best_win_streak,
    };
}

// The latest session as one plain line.
export function session_line(session) {
    const figures = session_figures(session);
    return words.session + " " + local_time(seconds_of(session.start)) + " – " + figures.end + ": " +
        Object.keys(figures).slice(1).map((name) => words[name] + " " + figures[name]).join(words.separator);
}

export function show_evening(list) {
    sessions = read_sessions();
    const zone = fill("times_in", zone_name(list[list.length - 1].seconds));
    const table = make_table("sessions", ["start", ...Object.keys(session_figures(sessions[0]))].map((name) => words[name]));
    table.prepend(element("caption", {}, fill("newest_first", zone)));
    windowed(table, sessions.length, (k) => {
        const session = sessions[sessions.length - 1 - k];
        const row = element("tr", { "data-start": session.start });
        row.append(element("th", { scope: "row" }, local_time(seconds_of(session.start))));
        for (const [name, text] of Object.entries(session_figures(session))) {
            cell(table, row, name, text);
        }
        return row;
    });
    document.getElementById("sessions-box").replaceChildren(table);

    // Beside the record: the streak now, the longest win run, the peaks.
    const streak = Number(core.current_streak());
    const terms = [["streak", streak === 0 ? "0" : words[streak > 0 ? "wins" : "losses"] + " " + Math.abs(streak)],
        ["longest_win_run", String(core.longest_win_run())]];
    [words.average, ...shown_slots.map((slot) => slot.name)].forEach((name, row) => {
        const peak = c_text(core.peak_rating(row));
        if (peak !== "") {
            terms.push(["peak", peak, words.peak + ": " + name]);
        }
    });
    const box = element("dl", { class: "overall", id: "evening" });
    for (const [code, text, term] of terms) {
        box.append(element("dt", {}, term || words[code]), element("dd", { "data-field": code }, text));
    }
    document.querySelector("#figures .overall").after(box);
}
