// The list of overlays in the side panel: toggles each one, loads its report, lists its answer.
import * as api from "./api.js";
import { el, clear, sectorButton } from "./dom.js";
import { state, update, subscribe } from "./state.js";
import * as path from "./overlays/path.js";
import * as nearest from "./overlays/nearest.js";
import * as pockets from "./overlays/pockets.js";
import * as oneway from "./overlays/oneway.js";
import * as bubbles from "./overlays/bubbles.js";
import * as classes from "./overlays/classes.js";
import * as unexplored from "./overlays/unexplored.js";
import * as quality from "./overlays/quality.js";

// Path and nearest are filled by the panel's buttons; the others load their report when turned on.
const LOADED = [pockets, oneway, bubbles, classes, unexplored, quality];
const ALL = [path, nearest, ...LOADED];
const SHOWN_ITEMS = 300;

export function createOverlayList(listNode, errorNode, { go }) {
  for (const o of ALL) state.overlays.set(o.id, { on: false, drawing: null, error: null, options: { ...(o.options || {}) }, reload: null });
  for (const o of LOADED) {
    const entry = state.overlays.get(o.id);
    entry.reload = () => o.load(api, entry.options);
  }

  async function refresh(id) {
    const entry = state.overlays.get(id);
    if (!entry.reload) return;
    try {
      const drawing = await entry.reload();
      update("overlays", () => {
        entry.drawing = drawing;
        entry.error = null;
      });
    } catch (error) {
      update("overlays", () => {
        entry.drawing = null;
        entry.error = error.message;
      });
    }
  }

  async function toggle(id, on) {
    const entry = state.overlays.get(id);
    update("overlays", () => {
      entry.on = on;
    });
    if (on && !entry.drawing) await refresh(id);
  }

  const rows = new Map();
  for (const o of ALL) {
    const box = el("input", { type: "checkbox", id: `overlay-${o.id}`, "data-overlay": o.id });
    box.addEventListener("change", () => toggle(o.id, box.checked));
    const swatch = el("span", { class: "swatch", "aria-hidden": "true" });
    const summary = el("span", { class: "summary" });
    const items = el("ul", { class: "items" });
    const details = el("details", { class: "overlay-items", hidden: true }, el("summary", {}, "answer"), items);
    const label = el("label", { for: box.id }, o.title);
    const li = el("li", { "data-overlay": o.id }, box, swatch, label);
    if (o === classes) {
      const select = el("select", { id: "overlay-class", "aria-label": "Port class" });
      for (let c = 1; c <= 8; c++) select.append(el("option", { value: c }, String(c)));
      select.addEventListener("change", () => {
        state.overlays.get(o.id).options.class = Number(select.value);
        if (state.overlays.get(o.id).on) refresh(o.id);
        else state.overlays.get(o.id).drawing = null;
      });
      li.append(select);
    }
    li.append(summary, details);
    listNode.append(li);
    rows.set(o.id, { box, swatch, summary, items, details });
  }

  function render() {
    const errors = [];
    for (const [id, row] of rows) {
      const entry = state.overlays.get(id);
      row.box.checked = entry.on;
      row.box.disabled = !entry.reload;
      const d = entry.drawing;
      row.summary.textContent = entry.error ? "" : d && (entry.on || id === "path" || id === "nearest") ? d.summary : "";
      if (d && d.swatch) row.swatch.style.background = d.swatch;
      // The panel shows its own requests' errors; this line is for the overlays listed here.
      if (entry.error && entry.on && LOADED.some((o) => o.id === id)) errors.push(`${id}: ${entry.error}`);
      clear(row.items);
      row.details.hidden = !(entry.on && d && d.items && d.items.length);
      if (row.details.hidden) continue;
      for (const item of d.items.slice(0, SHOWN_ITEMS)) {
        row.items.append(el("li", {}, item.sector ? sectorButton(item.sector, go) : null, item.sector ? " " : null, item.text));
      }
      if (d.items.length > SHOWN_ITEMS) row.items.append(el("li", {}, `and ${d.items.length - SHOWN_ITEMS} more`));
    }
    errorNode.textContent = errors.join("; ");
  }
  subscribe((what) => {
    if (what === "overlays") render();
  });
  render();

  return {
    // Shows an answer the panel fetched (course, trip, nearest) and keeps how to fetch it again.
    async show(id, fetcher, toDrawing) {
      const entry = state.overlays.get(id);
      entry.reload = async () => toDrawing(await fetcher());
      update("overlays", () => {
        entry.on = true;
      });
      await refresh(id);
      return entry;
    },
    // After the files changed: every answer that is on is asked for again.
    async reloadAll() {
      const ids = [...state.overlays].filter(([, e]) => e.reload && (e.on || e.drawing)).map(([id]) => id);
      // Answers not shown now are dropped, to be asked for again when they are turned on.
      for (const [, e] of state.overlays) if (!e.on && e.reload) e.drawing = null;
      await Promise.all(ids.filter((id) => state.overlays.get(id).on).map(refresh));
    },
  };
}
