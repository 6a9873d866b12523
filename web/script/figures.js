// The record's figures, as a list, a table and bar pictures, and as text.

import { by_id, cell, element, make_table, svg_element } from "./elements.js";
import { session_line, sessions } from "./evening.js";
import { history_view } from "./history.js";
import { constants } from "./module.js";
import { verdict } from "./verdict.js";
import { codes, fill, whole_figures, words } from "./words.js";

let shown_record = null; // the record shown: {overall, slots}

// What a row's battles split into, in the module's order: every field but
// the battles themselves and the rating (the whole record's average).
function count_parts(record, of) {
    return codes(of).filter((name) => !["battles", "rating", "average"].includes(name))
        .map((name) => ({ name, value: record[name] }));
}

// Battles split into their parts, drawn as one bar `width` long on the
// scale of the longest; parts below zero (a file may hold any numbers) are
// drawn as nothing but named in the text.
function split_bar(parts, y, width) {
    const group = svg_element("g");
    const sizes = parts.map((part) => Math.max(0, Number(part.value)));
    const whole = sizes.reduce((a, b) => a + b, 0);
    group.append(svg_element("rect", { x: 0, y: y, width: width, height: 12, class: "frame" }));
    let x = 0;
    parts.forEach((part, i) => {
        if (whole > 0 && sizes[i] > 0) {
            const w = (sizes[i] / whole) * width;
            group.append(svg_element("rect", { x: x, y: y, width: w, height: 12, class: part.name }));
            x += w;
        }
    });
    return group;
}

// The rating against the base rating: a bar from the base line to the
// right when above it, to the left when below, `scale` points per half.
function rating_bar(rating, base, scale, y, width) {
    const group = svg_element("g");
    const middle = width / 2;
    const reach = Math.max(-1, Math.min(1, (Number(rating) - base) / scale)) * middle;
    group.append(svg_element("rect", {
        x: Math.min(middle, middle + reach), y: y, width: Math.abs(reach), height: 8,
        class: reach >= 0 ? "above" : "below",
    }));
    group.append(svg_element("line", { x1: middle, y1: y - 2, x2: middle, y2: y + 10, class: "base" }));
    return group;
}

function picture(label, width, length, parts, rating, base, scale) {
    const height = rating === undefined ? 14 : 28;
    const image = svg_element("svg", {
        viewBox: "0 0 " + width + " " + height, width: width, height: height,
        role: "img", "aria-label": label,
    });
    image.append(svg_element("title", {}, label), split_bar(parts, 1, length));
    if (rating !== undefined) {
        image.append(rating_bar(rating, base, scale, 18, width));
    }
    return image;
}

// The scale the slots' pictures share, drawn above them; the table's
// caption says it in words.
function scale_picture(longest, base, scale, width) {
    const image = svg_element("svg", { viewBox: "0 0 " + width + " 30", width: width, height: 30, "aria-hidden": "true" });
    const tick = (x, y, text, anchor) => image.append(svg_element("line", { x1: x, y1: y, x2: x, y2: y + 4, class: "axis" }),
        svg_element("text", { x: x, y: y - 2, "text-anchor": anchor }, text));
    tick(0.5, 10, "0", "start");
    tick(width - 0.5, 10, longest + " " + words.battles, "end");
    tick(0.5, 26, String(base - scale), "start");
    tick(width / 2, 26, String(base), "middle");
    tick(width - 0.5, 26, String(base + scale), "end");
    return image;
}

function parts_text(parts) {
    return parts.map((part) => words[part.name] + " " + part.value).join(words.separator);
}

function with_other(parts, battles) {
    const other = parts.reduce((rest, part) => rest - part.value, battles);
    return other === 0n ? parts : parts.concat([{ name: "other", value: other }]);
}

// Figure `name` of `figures` as the page shows it: the win rate with "%".
export function as_shown(figures, name) {
    return String(figures[name]) + (name === "win_rate" ? "%" : "");
}

// The whole record's figures as a list of terms; `value` gives each one's
// text and attributes.
export function overall_list(value) {
    const summary = element("dl", { class: "overall" });
    for (const name of whole_figures) {
        const [text, attributes] = value(name);
        summary.append(element("dt", {}, words[name]), element("dd", Object.assign({ "data-field": name }, attributes), text));
    }
    return summary;
}

// A record's figures: `record` is {overall, slots} as the module's rows
// hold them.
export function show_figures(record) {
    shown_record = record;
    const overall = record.overall;
    const base = constants.base_rating;
    const list = record.slots;
    const box = by_id("figures");
    box.replaceChildren();

    const summary = overall_list((name) => [as_shown(overall, name), {}]);
    const overall_parts = with_other(count_parts(overall, "whole"), overall.battles);
    box.append(summary, picture(words.overall + ": " + words.battles + " " + overall.battles + " (" +
        parts_text(overall_parts) + ")", 320, 320, overall_parts));

    // One scale for every slot, of battles and of rating, so the bars compare.
    const scale = Math.max(100, ...list.map((slot) => Math.abs(Number(slot.rating) - base)));
    const longest = Math.max(1, ...list.map((slot) => Number(slot.battles)));
    const present = new Set(overall_parts.filter((part) => part.value > 0n).map((part) => part.name));
    const table = make_table(null, ["character", ...codes("slot"), "share", "bars"].map((name) => words[name]));
    const scale_label = fill("scale", longest, base - scale, base + scale, base);
    table.prepend(element("caption", {}, scale_label));
    // The column's name in words over its scale drawn.
    const heading = table.tHead.rows[0].lastChild;
    heading.className = "bars";
    heading.append(scale_picture(longest, base, scale, 160));
    for (const slot of list) {
        const row = element("tr", { "data-slot": String(slot.slot) });
        row.append(element("th", { scope: "row", lang: "ja" }, slot.name));
        for (const name of codes("slot")) {
            cell(table, row, name, String(slot[name]));
        }
        cell(table, row, "share", slot.share + "%");
        const parts = with_other(count_parts(slot, "slot"), slot.battles);
        parts.forEach((part) => part.value > 0n && present.add(part.name));
        present.add(Number(slot.rating) >= base ? "above" : "below");
        const label = slot.name + ": " + words.battles + " " + slot.battles + " (" + parts_text(parts) +
            ")" + words.separator + words.rating + " " + slot.rating + " (" + words.base_rating + " " +
            base + ")";
        const length = 160 * Math.max(0, Number(slot.battles)) / longest;
        const drawn = element("td", { class: "picture" });
        drawn.append(picture(label, 160, length, parts, slot.rating, base, scale));
        row.append(drawn);
        table.tBodies[0].append(row);
    }
    // The pictures speak for themselves to a screen reader; the legend is
    // for the eye, with only the kinds drawn.
    const legend = element("ul", { class: "legend", "aria-hidden": "true" });
    for (const name of ["wins", "losses", "draws", "disconnects", "other", "above", "below"]) {
        if (present.has(name)) {
            legend.append(element("li", { class: name }, words[name]));
        }
    }
    box.append(legend, table);
}

// The record shown as a few plain lines for a chat, in the same words as
// the page: the whole record, each character who has played, and the
// latest session when a history is shown.
function record_lines(record) {
    const term = (figures, name) => words[name] + " " + as_shown(figures, name);
    const lines = [words.overall + ": " + whole_figures.map((name) => term(record.overall, name)).join(words.separator)];
    for (const slot of record.slots.filter((slot) => slot.battles > 0n)) {
        lines.push(slot.name + ": " + codes("slot").map((name) => term(slot, name)).join(words.separator));
    }
    if (history_view !== null && history_view.table.isConnected && sessions.length > 0) {
        lines.push(session_line(sessions[sessions.length - 1]));
    }
    // A damaged file's figures are the defaults: pasted alone they would
    // read as a real, empty record.
    if (verdict.code !== "valid") {
        lines.unshift(...[verdict.line, verdict.detail].filter((line) => line !== ""));
    }
    return lines;
}

// Puts those lines on the clipboard, and shows them: where the browser
// refuses the clipboard they can be selected there.
export async function copy_text() {
    const text = record_lines(shown_record).join("\n") + "\n";
    const shown = by_id("copy-shown");
    shown.textContent = text;
    shown.hidden = false;
    const state = by_id("copy-state");
    try {
        await navigator.clipboard.writeText(text);
        state.textContent = words.copied;
    } catch (error) {
        state.textContent = words.not_copied;
    }
}
