// The evening's figures of a history, as the core works them out by the
// tool's rules: its sessions (a table, and their CSV), the streak now, the
// longest win run and each character's peak beside the record.

import { zone_name } from "./charts.js";
import { by_id, cell, element, make_table } from "./elements.js";
import { local_time, windowed } from "./history.js";
import { read_evening, read_sessions } from "./module.js";
import { fill, language, shown_slots, words } from "./words.js";

export let sessions = []; // the sessions that played, oldest first (read_sessions)
let columns = []; // the session row's columns

// A session's cells as the page shows them, each [code, word, text], in
// the core's order but its start: the end as a time (only the clock when
// on the day it began), the win rate with "%", the average rating before
// → after under the first one's word, then the characters played. Without
// a session, the columns alone.
function session_cells(session) {
    const cells = [];
    const figure = (code) => (session ? session.figures[code] : "");
    columns.forEach((column, i) => {
        let text = figure(column.code);
        if (column.kind === "time") {
            if (column.code === "start") {
                return;
            }
            const [start, end] = session ? [session.start, session.end].map(local_time) : ["", ""];
            text = start.slice(0, 10) === end.slice(0, 10) ? end.slice(11) : end;
        } else if (column.kind === "rating_before") {
            text = session ? text + " → " + figure(columns[i + 1].code) : "";
        } else if (column.kind === "rating_after") {
            return;
        } else if (column.kind === "rate" && session) {
            text += "%";
        }
        cells.push([column.code, column.word, text]);
    });
    cells.push(["played", "played", session ? session.characters : ""]);
    return cells;
}

// The latest session as one plain line.
export function session_line(session) {
    const [end, ...rest] = session_cells(session).filter(([, , text]) => text !== "");
    return words.session + " " + local_time(session.start) + " – " + end[2] + ": " +
        rest.map(([, word, text]) => words[word] + " " + text).join(words.separator);
}

export function show_evening(list) {
    [sessions, columns] = read_sessions(language);
    const zone = fill("times_in", zone_name(list[list.length - 1].seconds));
    const table = make_table("sessions", ["start", ...session_cells(null).map(([, word]) => word)]
        .map((name) => words[name]));
    table.prepend(element("caption", {}, fill("newest_first", zone)));
    windowed(table, sessions.length, (k) => {
        const session = sessions[sessions.length - 1 - k];
        const row = element("tr", { "data-start": session.start_text });
        row.append(element("th", { scope: "row" }, local_time(session.start)));
        for (const [code, word, text] of session_cells(session)) {
            cell(table, row, code, text, word === "played" ? { class: "words", lang: "ja" } : {});
        }
        return row;
    });
    by_id("sessions-box").replaceChildren(table);

    // Beside the record: the streak now, the longest win run and the
    // peaks, each with when, and a few words on what it counts.
    const evening = read_evening();
    const terms = [["streak", evening.streak, words.streak_note],
    ["longest_win_run", String(evening.longest) + (evening.longest > 0 ? ", " + local_time(evening.longest_start) +
        " – " + local_time(evening.longest_end) : ""), words.longest_note]];
    [words.average, ...shown_slots.map((slot) => slot.name)].forEach((name, row) => {
        const peak = evening.peaks[row];
        if (peak !== null) {
            terms.push(["peak", peak.rating + ", " + local_time(peak.seconds), words.peak_note, words.peak + ": " + name]);
        }
    });
    const box = element("dl", { class: "overall", id: "evening" });
    for (const [code, text, note, term] of terms) {
        box.append(element("dt", {}, term || words[code]), element("dd", { "data-field": code }, text),
            element("dd", { class: "note" }, note));
    }
    document.querySelector("#figures .overall").after(box);
    return evening;
}
