// The side panel's sector part: the clicked sector's report (the sector kind) and the
// buttons that ask for a course, a trip, the nearest ports or the neighbourhood from it.
import * as api from "./api.js";
import { el, clear, sectorButton } from "./dom.js";
import { state, subscribe } from "./state.js";
import * as path from "./overlays/path.js";
import * as nearest from "./overlays/nearest.js";

const GOODS = [
  ["fuelore", "Fuel ore"],
  ["organics", "Organics"],
  ["equipment", "Equipment"],
];

function row(name, ...value) {
  return [el("dt", {}, name), el("dd", {}, ...value)];
}

function renderReport(node, r, go) {
  clear(node);
  const incoming = state.incoming.get(r.sector) || [];
  const dl = el("dl", { class: "report" });
  dl.append(...row("Explored", r.explored ? "yes" : "no"));
  dl.append(...row("Port", r.port ? `class ${r.port.class}` : "none"));
  dl.append(...row("Warps out", r.warps.length ? r.warps.flatMap((w) => [sectorButton(w, go), " "]) : "none"));
  dl.append(...row("Warps in", el("span", { class: "incoming-count" }, String(r.incoming)), incoming.length ? ": " : "", incoming.flatMap((w) => [sectorButton(w, go), " "])));
  node.append(dl);
  if (r.port) {
    const table = el("table", { class: "goods" }, el("thead", {}, el("tr", {}, el("th", {}, "Goods"), el("th", {}, "Trade"), el("th", {}, "Quantity"), el("th", {}, "%"))));
    const body = el("tbody");
    for (const [key, name] of GOODS) {
      const g = r.port[key];
      if (!g) continue;
      body.append(el("tr", { "data-goods": key }, el("td", {}, name), el("td", {}, g.buys ? "buys" : "sells"), el("td", {}, String(g.quantity)), el("td", {}, String(g.percent))));
    }
    table.append(body);
    node.append(table);
  }
  node.append(el("h3", {}, "Notes"));
  node.append(r.notes.length ? el("ul", { class: "notes" }, r.notes.map((n) => el("li", {}, n))) : el("p", { class: "quiet" }, "none"));
}

function field(id, label, props = {}) {
  const input = el("input", { id, type: "text", inputmode: "numeric", autocomplete: "off", ...props });
  return { input, node: el("span", { class: "field" }, el("label", { for: id }, label), input) };
}

export function createPanel(section, { go, overlays, openHood }) {
  const title = section.querySelector("#sector-title");
  const reportNode = section.querySelector("#sector-report");
  const actions = section.querySelector("#sector-actions");
  const error = el("p", { class: "error", role: "alert", id: "panel-error" });
  let loadedFor = null;

  const cFrom = field("course-from", "From");
  const cTo = field("course-to", "To");
  const drawCourse = async () => {
    error.textContent = "";
    const params = { from: cFrom.input.value.trim(), to: cTo.input.value.trim() };
    const entry = await overlays.show("path", () => api.report("course", params), (a) => path.drawing("course", a));
    if (entry.error) error.textContent = entry.error;
  };
  const tFrom = field("trip-from", "From");
  const tTo = field("trip-to", "To");
  const tVia = field("trip-via", "Stops", { inputmode: "text", placeholder: "e.g. 12, 40" });
  const tAvoid = field("trip-avoid", "Avoid", { inputmode: "text" });
  const tBest = el("input", { type: "checkbox", id: "trip-best" });
  const drawTrip = async () => {
    error.textContent = "";
    const params = { from: tFrom.input.value.trim(), to: tTo.input.value.trim(), via: tVia.input.value.trim(), avoid: tAvoid.input.value.trim(), "best-order": tBest.checked };
    const entry = await overlays.show("path", () => api.report("trip", params), (a) => path.drawing("trip", a));
    if (entry.error) error.textContent = entry.error;
  };
  const nKind = el("select", { id: "nearest-kind" }, ["port", "pocket", "unexplored"].map((k) => el("option", { value: k }, k)));
  const nDist = field("nearest-distance", "Within", { value: "3" });
  const findNearest = async () => {
    error.textContent = "";
    const params = { kind: nKind.value, from: state.selected, distance: nDist.input.value.trim() };
    const entry = await overlays.show("nearest", () => api.report("nearest", params), nearest.drawing);
    if (entry.error) error.textContent = entry.error;
  };
  const form = (id, legend, children, submit, label) => {
    const f = el("form", { id, class: "action" }, el("fieldset", {}, el("legend", {}, legend), ...children, el("button", { type: "submit" }, label)));
    f.addEventListener("submit", (e) => {
      e.preventDefault();
      submit();
    });
    return f;
  };
  const button = (id, label, onclick) => el("button", { type: "button", id, onclick }, label);

  actions.append(
    el(
      "div",
      { class: "buttons" },
      button("course-from-here", "Course from here", () => {
        cFrom.input.value = state.selected;
        if (cTo.input.value.trim()) drawCourse();
        else cTo.input.focus();
      }),
      button("course-to-here", "Course to here", () => {
        cTo.input.value = state.selected;
        if (cFrom.input.value.trim()) drawCourse();
        else cFrom.input.focus();
      }),
      button("open-hood", "Neighbourhood", () => openHood(state.selected)),
    ),
    form("course-form", "Course", [cFrom.node, cTo.node], drawCourse, "Draw course"),
    form("trip-form", "Trip", [tFrom.node, tTo.node, tVia.node, tAvoid.node, el("span", { class: "field" }, tBest, el("label", { for: "trip-best" }, "best order"))], drawTrip, "Draw trip"),
    form("nearest-form", "Nearest", [el("span", { class: "field" }, el("label", { for: "nearest-kind" }, "Find"), nKind), nDist.node], findNearest, "Find"),
    error,
  );

  async function load(sector) {
    loadedFor = sector;
    try {
      const answer = await api.report("sector", { sector });
      if (loadedFor !== sector) return;
      renderReport(reportNode, answer.results[0], go);
      reportNode.dataset.sector = String(sector);
    } catch (e) {
      if (loadedFor !== sector) return;
      clear(reportNode).append(el("p", { class: "error", role: "alert" }, e.message));
      reportNode.dataset.sector = "";
    }
  }

  subscribe((what) => {
    if (what === "selected") {
      section.hidden = state.selected === null;
      if (state.selected === null) return;
      title.textContent = `Sector ${state.selected}`;
      if (!tFrom.input.value) tFrom.input.value = state.selected;
      load(state.selected);
    } else if (what === "universe" && state.selected !== null) {
      load(state.selected);
    }
  });
}
