// The history's line charts over time.

import { by_id, element, filled, svg_element } from "./elements.js";
import { local_time } from "./history.js";
import { constants, read_evening } from "./module.js";
import { fill, words } from "./words.js";

let chart_slot = -1; // the shown slot whose rating the chart draws

// Tick values for the range from `low` to `high`: about five, round ones.
function ticks(low, high) {
    const rough = (high - low) / 4;
    const power = Math.pow(10, Math.floor(Math.log10(rough)));
    const step = [1, 2, 5, 10].map((f) => f * power).find((s) => s >= rough);
    const list = [];
    for (let v = Math.ceil(low / step) * step; v <= high + step / 1e6; v += step) {
        list.push(Number(v.toPrecision(12)));
    }
    return list;
}

// The calendar steps the time axis may take, shortest first, as a unit and
// a count of it; and about how long each unit is, to choose one.
const TIME_STEPS = [["minute", 10], ["minute", 30], ["hour", 1], ["hour", 3], ["hour", 6], ["hour", 12],
    ["day", 1], ["day", 2], ["week", 1], ["week", 2], ["month", 1], ["month", 2], ["month", 3], ["month", 6],
    ["year", 1], ["year", 2], ["year", 5], ["year", 10], ["year", 50], ["year", 100], ["year", 1000]];
const UNIT_SECONDS = { minute: 60, hour: 3600, day: 86400, week: 7 * 86400, month: 30.44 * 86400,
    year: 365.25 * 86400 };
// The least room between two labelled ticks, in the chart's pixels.
const TICK_ROOM = 56;

// The calendar's units as Date names them, largest first, and where each
// unit of a step stands among them.
const UNITS = ["FullYear", "Month", "Date", "Hours", "Minutes"];
const UNIT_OF = { year: 0, month: 1, week: 2, day: 2, hour: 3, minute: 4 };

// The start of the step of `count` units that holds `date`, in the viewer's
// time zone: the smaller units at their least, weeks from Monday, days
// from the day itself.
function step_start(date, unit, count) {
    const start = new Date(date.getTime());
    const at = UNIT_OF[unit];
    start.setSeconds(0, 0);
    for (let k = at + 1; k < UNITS.length; ++k) {
        start["set" + UNITS[k]](k === 2 ? 1 : 0);
    }
    if (unit === "week") {
        start.setDate(start.getDate() - (start.getDay() + 6) % 7);
    } else if (unit !== "day") {
        start["set" + UNITS[at]](Math.floor(start["get" + UNITS[at]]() / count) * count);
    }
    return start;
}

// `count` units after `date`, in the viewer's time zone.
function step_after(date, unit, count) {
    const next = new Date(date.getTime());
    const name = UNITS[UNIT_OF[unit]];
    next["set" + name](next["get" + name]() + count * (unit === "week" ? 7 : 1));
    return next;
}

// A part of a time (a month, an hour) in two digits.
export function two(n) {
    return String(n).padStart(2, "0");
}

// Ticks at calendar steps that fit `span` seconds in `room` pixels, from t0
// to t1 (seconds): each its time and its label's two lines, the second (the
// date or year) only where it differs from the tick before.
function time_ticks(t0, t1, room) {
    const most = Math.max(1, Math.floor(room / TICK_ROOM));
    const [unit, count] = TIME_STEPS.find(([u, n]) => (t1 - t0) / (n * UNIT_SECONDS[u]) <= most) ||
        TIME_STEPS[TIME_STEPS.length - 1];
    const list = [];
    let before = "";
    for (let date = step_start(new Date(t0 * 1000), unit, count); date.getTime() <= t1 * 1000;
        date = step_after(date, unit, count)) {
        if (date.getTime() < t0 * 1000) {
            continue;
        }
        const day = two(date.getMonth() + 1) + "-" + two(date.getDate());
        const [top, under] = unit === "minute" || unit === "hour" ?
            [two(date.getHours()) + ":" + two(date.getMinutes()), day] :
            unit === "year" ? [String(date.getFullYear()), ""] :
                unit === "month" ? [two(date.getMonth() + 1), String(date.getFullYear())] :
                    [day, String(date.getFullYear())];
        list.push({ seconds: date.getTime() / 1000, top, under: under === before ? "" : under });
        before = under;
    }
    return list;
}

// The viewer's time zone at `seconds`, as an offset from UTC ("UTC+09:00").
export function zone_name(seconds) {
    const minutes = -new Date(seconds * 1000).getTimezoneOffset();
    return "UTC" + (minutes < 0 ? "-" : "+") + two(Math.floor(Math.abs(minutes) / 60)) + ":" +
        two(Math.abs(minutes) % 60);
}

// The points of a series to draw, by index: in each pixel column of the
// plot the one with the lowest value and the one with the highest, the
// first and the last of all, and the last before and the first after each
// restart, so that every extreme is drawn at any width and a line is never
// drawn across a restart. Indices in order; values not numbers are left out.
function kept_points(values, column, restarts) {
    const kept = new Set([0, values.length - 1]);
    for (const i of restarts) {
        kept.add(i - 1).add(i);
    }
    let at = null;
    let low = 0;
    let high = 0;
    values.forEach((value, i) => {
        if (!Number.isFinite(value)) {
            return;
        }
        if (column(i) !== at) {
            kept.add(low).add(high);
            at = column(i);
            low = high = i;
        }
        low = value < values[low] ? i : low;
        high = value > values[high] ? i : high;
    });
    kept.add(low).add(high);
    return Array.from(kept).filter((i) => Number.isFinite(values[i])).sort((a, b) => a - b);
}

// A line chart of the series over time (`times` in seconds, `stamps` as the
// CSV writes them, `restarts` the indices where one begins), each series's
// text(i) its figure at snapshot i, with the axes labelled in the viewer's
// time zone and a base line where one is given. Each point drawn has its
// figures in its title; its dot is painted only where the dots stand apart.
// The line breaks at each restart, which is marked.
function line_chart(title, times, stamps, series, base, y_label, restarts) {
    // As wide as it is shown (no wider), so that its text keeps its size.
    const width = Math.max(300, Math.min(600, Math.floor(by_id("charts").getBoundingClientRect().width)));
    const height = 232;
    const left = 56;
    const right = 14;
    const top = 20;
    const bottom = 52;
    const room = width - left - right;
    const count = times.length;
    const t0 = times[0];
    const t1 = times[count - 1];
    const x = (t) => left + (t1 === t0 ? room / 2 : ((t - t0) / (t1 - t0)) * room);
    for (const line of series) {
        line.texts = times.map((t, i) => line.text(i));
        line.values = line.texts.map(Number);
        line.kept = kept_points(line.values, (i) => Math.floor(x(times[i])), restarts.concat(
            line.peak === undefined ? [] : [line.peak]));
    }
    const values = series.flatMap((line) => line.kept.map((i) => line.values[i]));
    if (base !== undefined) {
        values.push(base);
    }
    let low = Math.min(...values);
    let high = Math.max(...values);
    const pad = Math.max((high - low) * 0.08, 1);
    low -= pad;
    high += pad;
    const y = (v) => top + ((high - v) / (high - low)) * (height - top - bottom);
    const zone = zone_name(t1);
    const image = svg_element("svg", { viewBox: "0 0 " + width + " " + height, class: "chart", role: "img",
        "aria-label": title + ": " + fill("points", count, local_time(t0), local_time(t1)) + " " +
            fill("times_in", zone) });
    image.append(svg_element("title", {}, image.getAttribute("aria-label")));
    for (const v of ticks(low, high)) {
        image.append(svg_element("line", { x1: left, y1: y(v), x2: width - right, y2: y(v), class: "grid" }),
            svg_element("text", { x: left - 4, y: y(v) + 4, "text-anchor": "end" }, String(v)));
    }
    const axis_y = height - bottom;
    const time_marks = time_ticks(t0, t1, room);
    for (const tick of time_marks) {
        const at = x(tick.seconds);
        const anchor = at > width - 30 ? "end" : at < left + 20 ? "start" : "middle";
        image.append(svg_element("line", { x1: at, y1: top, x2: at, y2: axis_y, class: "grid", "data-time": tick.seconds }),
            svg_element("line", { x1: at, y1: axis_y, x2: at, y2: axis_y + 4, class: "axis" }),
            svg_element("text", { x: at, y: axis_y + 16, "text-anchor": anchor }, tick.top));
        if (tick.under) {
            image.append(svg_element("text", { x: at, y: axis_y + 30, "text-anchor": anchor }, tick.under));
        }
    }
    if (time_marks.length === 0) {
        image.append(svg_element("text", { x: x(t0), y: axis_y + 16, "text-anchor": "middle" }, local_time(t0)));
    }
    image.append(svg_element("line", { x1: left, y1: top, x2: left, y2: axis_y, class: "axis" }),
        svg_element("line", { x1: left, y1: axis_y, x2: width - right, y2: axis_y, class: "axis" }),
        svg_element("text", { x: 12, y: (top + axis_y) / 2, "text-anchor": "middle",
            transform: "rotate(-90 12 " + (top + axis_y) / 2 + ")" }, y_label),
        svg_element("text", { x: left + room / 2, y: height - 4, "text-anchor": "middle" }, fill("times_in", zone)));
    if (base !== undefined) {
        image.append(svg_element("line", { x1: left, y1: y(base), x2: width - right, y2: y(base), class: "base",
            "stroke-dasharray": "4 3" }));
    }
    for (const i of restarts) {
        const mark = svg_element("g", { class: "restart", "data-time": stamps[i] });
        mark.append(svg_element("title", {}, local_time(times[i]) + ": " + words.restart),
            svg_element("line", { x1: x(times[i]), y1: top - 4, x2: x(times[i]), y2: axis_y, "stroke-dasharray": "2 2" }),
            svg_element("text", { x: x(times[i]), y: top - 8, "text-anchor": "middle" }, words.restart));
        image.append(mark);
    }
    for (const line of series) {
        const at = (i) => x(times[i]).toFixed(1) + "," + y(line.values[i]).toFixed(1);
        // One line for each stretch between restarts.
        let piece = [];
        const end_piece = () => {
            if (piece.length > 0) {
                image.append(svg_element("polyline", { class: "line " + line.class, points: piece.join(" ") }));
            }
            piece = [];
        };
        line.kept.forEach((i) => {
            if (restarts.includes(i)) {
                end_piece();
            }
            piece.push(at(i));
        });
        end_piece();
        // A dot is painted only where it stands 6 pixels or more from the
        // points beside it.
        const xs = line.kept.map((i) => x(times[i]));
        const group = svg_element("g", { class: line.class });
        line.kept.forEach((i, k) => {
            const point = svg_element("circle", { cx: xs[k].toFixed(1), cy: y(line.values[i]).toFixed(1),
                r: 2.5, "data-time": stamps[i], "data-value": line.texts[i] });
            if (xs[k] - (k > 0 ? xs[k - 1] : -99) < 6 || (k + 1 < xs.length ? xs[k + 1] : 1e9) - xs[k] < 6) {
                point.setAttribute("class", "quiet");
            }
            point.append(svg_element("title", {}, local_time(times[i]) + ": " + line.name + " " + line.texts[i]));
            group.append(point);
        });
        image.append(group);
        if (line.peak !== undefined) {
            const [at, level] = [x(times[line.peak]), y(line.values[line.peak])];
            const mark = svg_element("g", { class: "peak " + line.class, "data-time": stamps[line.peak] });
            // Its label is placed once the chart is on the page (place_labels).
            mark.append(svg_element("circle", { cx: at, cy: level, r: 5 }),
                svg_element("text", { x: at, y: level - 9 }, words.peak + " " + line.texts[line.peak]));
            image.append(mark);
        }
    }
    image.dataset.plot = [left, top, width - right, axis_y].join(" ");
    const legend = element("ul", { class: "legend", "aria-hidden": "true" });
    for (const line of series) {
        legend.append(element("li", { class: line.class }, line.name));
    }
    // The base rating is named beside the chart, never over its lines.
    if (base !== undefined) {
        legend.append(element("li", { class: "base-line" }, words.base_rating + " " + base));
    }
    return [image, legend];
}

const apart = (a, b) => a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y ||
    b.y + b.height <= a.y;

// Places the chart's labels, once it is on the page and its text can be
// measured: each whole inside the chart and apart from the others, a
// peak's clear of the restart lines too. The newest restart is named first
// (a player looks when a file was just restored or reset); a restart's
// label with no room left is left out, its mark keeping its title.
function place_labels(image) {
    const [left, top, right, bottom] = image.dataset.plot.split(" ").map(Number);
    const size = image.viewBox.baseVal;
    const placed = [];
    const crossings = Array.from(image.querySelectorAll(".restart line"), (line) => line.x1.baseVal.value);
    // Whether the label fits there (`clear`: in the plot, off the restart
    // lines); where it does, it stays.
    const fits = (text, x, y, anchor, clear) => {
        filled(text, { x, y, "text-anchor": anchor });
        const box = text.getBBox();
        const inside = box.x >= (clear ? left : 0) && box.x + box.width <= size.width && box.y >= 0 &&
            box.y + box.height <= (clear ? bottom : size.height);
        const free = placed.every((other) => apart(box, other)) &&
            (!clear || crossings.every((at) => at <= box.x || at >= box.x + box.width));
        if (inside && free) {
            placed.push(box);
        }
        return inside && free;
    };
    for (const text of Array.from(image.querySelectorAll(".restart text")).reverse()) {
        const [x, y] = [text.x.baseVal[0].value, text.y.baseVal[0].value];
        if (!["middle", "end", "start"].some((anchor) => fits(text, x + (anchor === "end" ? -2 : anchor === "start" ? 2 : 0),
            y, anchor, false))) {
            text.remove();
        }
    }
    for (const text of image.querySelectorAll(".peak text")) {
        const circle = text.previousSibling;
        const [x, y] = [circle.cx.baseVal.value, circle.cy.baseVal.value];
        // Above the ring, else below it, else beside it; where none is free,
        // as near as the chart allows.
        const places = [[0, -9, "middle"], [8, -9, "start"], [-8, -9, "end"], [0, 19, "middle"], [8, 19, "start"],
            [-8, 19, "end"], [9, 4, "start"], [-9, 4, "end"]];
        if (!places.some(([dx, dy, anchor]) => fits(text, x + dx, y + dy, anchor, true)) &&
            !places.some(([dx, dy, anchor]) => fits(text, x + dx, y + dy, anchor, false))) {
            filled(text, { x: Math.min(Math.max(x, left), right), y: Math.max(y - 9, top), "text-anchor": "middle" });
        }
    }
}

// The charts of the snapshots' rows; `latest` the slots of the snapshot
// shown, whose most played character the rating chart draws at first.
// Without `slices` (a new character chosen) they are drawn at once; false
// when a later update took over.
export async function show_charts(list, latest, slices) {
    const box = by_id("charts");
    box.replaceChildren();
    const times = list.map((figures) => figures.seconds);
    const stamps = list.map((figures) => figures.time);
    const names = latest.map((slot) => slot.name);
    // At first the character played most; the last choice is None.
    if (chart_slot < 0 || chart_slot > names.length) {
        chart_slot = latest.reduce((best, slot, i) => (slot.battles > latest[best].battles ? i : best), 0);
    }
    // Each line's peak, where it has one, as the core finds it.
    const peaks = read_evening().peaks;
    const peak = (row) => (peaks[row] === null ? undefined : peaks[row].index);
    const series = [{ name: words.average, class: "average", text: (i) => String(list[i].overall.average),
        peak: peak(0) }];
    if (chart_slot < names.length) {
        series.push({ name: names[chart_slot], class: "character", text: (i) => String(list[i].ratings[chart_slot]),
            peak: peak(1 + chart_slot) });
    }
    const choice = element("select", { id: "chart-character" });
    names.concat([words.none]).forEach((name, i) => {
        const option = element("option", { value: String(i) }, name);
        option.selected = i === chart_slot;
        choice.append(option);
    });
    choice.onchange = () => {
        chart_slot = Number(choice.value);
        show_charts(list, latest);
        by_id("chart-character").focus();
    };
    const chooser = element("p");
    chooser.append(element("label", { for: "chart-character" }, words.shown_character + " "), choice);
    const restarts = list.map((figures, i) => i).filter((i) => list[i].step === "restart");
    box.append(element("h3", {}, words.rating_chart), chooser, ...line_chart(words.rating_chart, times,
        stamps, series, constants.base_rating, words.rating, restarts));
    place_labels(box.querySelector("svg"));
    // Drawn for a history read in pieces, the second chart in a piece of its own.
    if (slices && !await slices.turn()) {
        return false;
    }
    box.append(element("h3", {}, words.rate_chart), ...line_chart(words.rate_chart, times, stamps, [{
        name: words.win_rate, class: "rate", text: (i) => list[i].overall.win_rate }], undefined, words.win_rate,
    restarts));
    place_labels(box.querySelectorAll("svg")[1]);
    return true;
}
