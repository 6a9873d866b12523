// The history's line charts over time.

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

// A line chart of the series over time (`times` in seconds, `stamps` as the
// CSV writes them), each series's text(i) its figure at snapshot i, with the
// axes labelled and a base line where one is given; each point drawn has
// its figures in its title.
// With more points than the chart has room for, every k-th is drawn (and
// the last): the table below keeps every one.
function line_chart(title, times, stamps, series, base, y_label) {
    const width = Math.max(300, Math.min(600, document.getElementById("charts").clientWidth));
    const height = 220;
    const left = 56;
    const right = 12;
    const top = 12;
    const bottom = 40;
    const room = width - left - right;
    const count = times.length;
    const step = Math.max(1, Math.ceil(count / (room / 2)));
    const drawn = [];
    for (let i = 0; i < count; i += step) {
        drawn.push(i);
    }
    if (drawn[drawn.length - 1] !== count - 1) {
        drawn.push(count - 1);
    }
    for (const line of series) {
        line.texts = [];
        for (const i of drawn) {
            line.texts[i] = line.text(i);
        }
    }
    const values = series.flatMap((line) => drawn.map((i) => Number(line.texts[i]))).filter(Number.isFinite);
    if (base !== undefined) {
        values.push(base);
    }
    let low = Math.min(...values);
    let high = Math.max(...values);
    const pad = Math.max((high - low) * 0.08, 1);
    low -= pad;
    high += pad;
    const t0 = times[0];
    const t1 = times[count - 1];
    const x = (t) => left + (t1 === t0 ? room / 2 : ((t - t0) / (t1 - t0)) * room);
    const y = (v) => top + ((high - v) / (high - low)) * (height - top - bottom);
    const image = svg_element("svg", { viewBox: "0 0 " + width + " " + height, class: "chart", role: "img",
        "aria-label": title + ": " + fill("points", count, local_time(t0), local_time(t1)) });
    image.append(svg_element("title", {}, image.getAttribute("aria-label")));
    for (const v of ticks(low, high)) {
        image.append(svg_element("line", { x1: left, y1: y(v), x2: width - right, y2: y(v), class: "grid" }),
            svg_element("text", { x: left - 4, y: y(v) + 3, "text-anchor": "end" }, String(v)));
    }
    image.append(svg_element("line", { x1: left, y1: top, x2: left, y2: height - bottom, class: "axis" }),
        svg_element("line", { x1: left, y1: height - bottom, x2: width - right, y2: height - bottom, class: "axis" }),
        svg_element("text", { x: 12, y: (top + height - bottom) / 2, "text-anchor": "middle",
            transform: "rotate(-90 12 " + (top + height - bottom) / 2 + ")" }, y_label),
        svg_element("text", { x: left, y: height - bottom + 14, "text-anchor": "start" }, local_time(t0)),
        svg_element("text", { x: width - right, y: height - bottom + 14, "text-anchor": "end" }, local_time(t1)),
        svg_element("text", { x: left + room / 2, y: height - 6, "text-anchor": "middle" }, words.time));
    if (base !== undefined) {
        image.append(svg_element("line", { x1: left, y1: y(base), x2: width - right, y2: y(base), class: "base",
            "stroke-dasharray": "4 3" }),
        svg_element("text", { x: width - right - 2, y: y(base) - 3, "text-anchor": "end" },
            words.base_rating + " " + base));
    }
    for (const line of series) {
        const points = drawn.filter((i) => Number.isFinite(Number(line.texts[i])));
        image.append(svg_element("polyline", { class: "line " + line.class,
            points: points.map((i) => x(times[i]).toFixed(1) + "," + y(Number(line.texts[i])).toFixed(1)).join(" ") }));
        const group = svg_element("g", { class: line.class });
        for (const i of points) {
            const point = svg_element("circle", { cx: x(times[i]).toFixed(1), cy: y(Number(line.texts[i])).toFixed(1),
                r: 2.5, "data-time": stamps[i], "data-value": line.texts[i] });
            point.append(svg_element("title", {}, local_time(times[i]) + ": " + line.name + " " + line.texts[i]));
            group.append(point);
        }
        image.append(group);
    }
    const legend = element("ul", { class: "legend", "aria-hidden": "true" });
    for (const line of series) {
        legend.append(element("li", { class: line.class }, line.name));
    }
    return [image, legend];
}

function show_charts(list) {
    const box = document.getElementById("charts");
    box.replaceChildren();
    const times = list.map((figures) => figures.seconds);
    const stamps = list.map((figures) => figures.time);
    const latest = slots(SHOWN);
    const names = latest.map((slot) => slot.name);
    // At first the character played most; the last choice is None.
    if (chart_slot < 0 || chart_slot > names.length) {
        chart_slot = latest.reduce((best, slot, i) => (slot.battles > latest[best].battles ? i : best), 0);
    }
    const series = [{ name: words.average, class: "average", text: (i) => String(list[i].average) }];
    if (chart_slot < names.length) {
        series.push({ name: names[chart_slot], class: "character", text: (i) => snapshot_rating(i, chart_slot) });
    }
    const choice = element("select", { id: "chart-character" });
    names.concat([words.none]).forEach((name, i) => {
        const option = element("option", { value: String(i) }, name);
        option.selected = i === chart_slot;
        choice.append(option);
    });
    choice.addEventListener("change", () => {
        chart_slot = Number(choice.value);
        show_charts(list);
        document.getElementById("chart-character").focus();
    });
    const chooser = element("p");
    chooser.append(element("label", { for: "chart-character" }, words.shown_character + " "), choice);
    box.append(element("h3", {}, words.rating_chart), chooser, ...line_chart(words.rating_chart, times,
        stamps, series, core.base_rating(), words.rating));
    box.append(element("h3", {}, words.rate_chart), ...line_chart(words.rate_chart, times, stamps, [{
        name: words.win_rate, class: "rate", text: (i) => list[i].win_rate }], undefined, words.win_rate));
}
