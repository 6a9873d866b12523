// Building the page's elements and tables.

const SVG = "http://www.w3.org/2000/svg";

// The page's element of that id.
export function by_id(id) {
    return document.getElementById(id);
}

export function set_busy(busy) {
    by_id("output").setAttribute("aria-busy", busy ? "true" : "false");
}

// `node` with `attributes` and, when given, `text`.
export function filled(node, attributes, text) {
    for (const [key, value] of Object.entries(attributes)) {
        node.setAttribute(key, value);
    }
    if (text !== undefined) {
        node.textContent = text;
    }
    return node;
}

export function element(name, attributes = {}, text) {
    return filled(document.createElement(name), attributes, text);
}

export function svg_element(name, attributes = {}, text) {
    return filled(document.createElementNS(SVG, name), attributes, text);
}

// A table with its column headings; each cell is named by its heading
// too, for the phone's cards.
export function make_table(id, headings) {
    const table = element("table", id ? { id } : {});
    const head = element("tr");
    for (const heading of headings) {
        head.append(element("th", { scope: "col" }, heading));
    }
    table.append(element("thead"), element("tbody"));
    table.tHead.append(head);
    return table;
}

export function cell(table, row, field, text, attributes = {}) {
    table.headings = table.headings || Array.from(table.tHead.rows[0].cells, (heading) => heading.textContent);
    const node = element("td", Object.assign({ "data-field": field, "data-label": table.headings[row.cells.length] },
        attributes), text);
    row.append(node);
    return node;
}
