// Building the page's elements and tables.

const SVG = "http://www.w3.org/2000/svg";

function set_busy(busy) {
    document.getElementById("output").setAttribute("aria-busy", busy ? "true" : "false");
}

function element(name, attributes = {}, text) {
    const node = document.createElement(name);
    for (const [key, value] of Object.entries(attributes)) {
        node.setAttribute(key, value);
    }
    if (text !== undefined) {
        node.textContent = text;
    }
    return node;
}

function svg_element(name, attributes = {}, text) {
    const node = document.createElementNS(SVG, name);
    for (const [key, value] of Object.entries(attributes)) {
        node.setAttribute(key, String(value));
    }
    if (text !== undefined) {
        node.textContent = text;
    }
    return node;
}

// A table with its column headings; each cell is named by its heading
// too, for the phone's cards.
function make_table(id, headings) {
    const table = element("table", id ? { id } : {});
    const head = element("tr");
    for (const heading of headings) {
        head.append(element("th", { scope: "col" }, heading));
    }
    table.append(element("thead"), element("tbody"));
    table.tHead.append(head);
    return table;
}

function cell(table, row, field, text, attributes = {}) {
    table.headings = table.headings || Array.from(table.tHead.rows[0].cells, (heading) => heading.textContent);
    const node = element("td", { "data-field": field, "data-label": table.headings[row.cells.length] }, text);
    for (const [key, value] of Object.entries(attributes)) {
        node.setAttribute(key, value);
    }
    row.append(node);
    return node;
}
