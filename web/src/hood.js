// The neighbourhood view: a sector and its sectors within D warps in rings (ringlayout.js),
// drawn as SVG; a click or Enter on a sector moves the view there, Esc closes it.
import { layoutHood, NODE_R } from "./ringlayout.js";
import { sectorColor } from "./colors.js";
import { state, update, subscribe } from "./state.js";

const NS = "http://www.w3.org/2000/svg";
const svgEl = (tag, attrs = {}) => {
  const node = document.createElementNS(NS, tag);
  for (const [k, v] of Object.entries(attrs)) node.setAttribute(k, String(v));
  return node;
};

export function createHood(section, { select }) {
  const svg = section.querySelector("#hood-svg");
  // The part of the rings in view: wheel, drag and keys zoom and pan it; a redraw shows all.
  let whole = null;
  let view = null;
  const show = () => view && svg.setAttribute("viewBox", `${view.x} ${view.y} ${view.w} ${view.h}`);
  const zoom = (factor, cx = view.x + view.w / 2, cy = view.y + view.h / 2) => {
    if (!view) return;
    const w = Math.min(whole.w * 2, Math.max(whole.w / 20, view.w * factor));
    const k = w / view.w;
    view = { x: cx - (cx - view.x) * k, y: cy - (cy - view.y) * k, w, h: w };
    show();
  };
  const pan = (dx, dy) => {
    if (!view) return;
    view = { ...view, x: view.x + dx * view.w, y: view.y + dy * view.h };
    show();
  };
  svg.addEventListener("wheel", (event) => {
    event.preventDefault();
    const box = svg.getBoundingClientRect();
    const size = Math.min(box.width, box.height);
    // The pointer's place in the view's units (the view is square and centred in the element).
    const px = view.x + ((event.clientX - box.left - (box.width - size) / 2) / size) * view.w;
    const py = view.y + ((event.clientY - box.top - (box.height - size) / 2) / size) * view.h;
    zoom(Math.exp(event.deltaY * 0.002), px, py);
  }, { passive: false });
  let drag = null;
  svg.addEventListener("pointerdown", (event) => {
    if (event.target.closest("g.node")) return;
    drag = { x: event.clientX, y: event.clientY };
    svg.setPointerCapture(event.pointerId);
  });
  svg.addEventListener("pointermove", (event) => {
    if (!drag) return;
    const box = svg.getBoundingClientRect();
    const size = Math.min(box.width, box.height);
    pan(-(event.clientX - drag.x) / size, -(event.clientY - drag.y) / size);
    drag = { x: event.clientX, y: event.clientY };
  });
  svg.addEventListener("pointerup", () => {
    drag = null;
  });
  section.addEventListener("keydown", (event) => {
    if (event.target instanceof HTMLInputElement || event.altKey || event.ctrlKey || event.metaKey) return;
    const keys = {
      "+": () => zoom(1 / 1.4),
      "=": () => zoom(1 / 1.4),
      "-": () => zoom(1.4),
      0: () => {
        view = { ...whole };
        show();
      },
      ArrowLeft: () => pan(-0.1, 0),
      ArrowRight: () => pan(0.1, 0),
      ArrowUp: () => pan(0, -0.1),
      ArrowDown: () => pan(0, 0.1),
    };
    if (keys[event.key]) {
      event.preventDefault();
      keys[event.key]();
    }
  });
  const title = section.querySelector("#hood-title");
  const slider = section.querySelector("#hood-depth");
  const shown = section.querySelector("#hood-depth-value");
  const close = section.querySelector("#hood-close");
  let opener = null;

  function draw() {
    svg.replaceChildren();
    const { centre, depth } = state.hood;
    if (!state.hood.open || centre === null || !state.nodes.has(centre)) return;
    title.textContent = `Within ${depth} warps of sector ${centre}`;
    const layout = layoutHood(state.nodes, centre, depth, state.incoming);
    // A margin beyond the outer ring keeps the corners, where the legend sits, clear of sectors.
    const e = layout.extent * 1.3;
    whole = { x: -e, y: -e, w: 2 * e, h: 2 * e };
    view = { ...whole };
    show();
    const defs = svgEl("defs");
    const marker = svgEl("marker", { id: "hood-arrow", viewBox: "0 0 10 10", refX: 9, refY: 5, markerWidth: 7, markerHeight: 7, orient: "auto-start-reverse" });
    marker.append(svgEl("path", { d: "M0,0L10,5L0,10z", class: "arrowhead" }));
    defs.append(marker);
    svg.append(defs);
    for (let k = 1; k < layout.rings.length; k++) {
      const r = Math.hypot(layout.nodes.find((n) => n.ring === k).x, layout.nodes.find((n) => n.ring === k).y);
      svg.append(svgEl("circle", { r, class: "ring" }));
    }
    const edges = svgEl("g", { class: "edges" });
    for (const edge of layout.edges) {
      const p = svgEl("path", { d: edge.d, class: edge.oneway ? "warp oneway" : "warp", "data-a": edge.a, "data-b": edge.b });
      if (edge.oneway) p.setAttribute("marker-end", "url(#hood-arrow)");
      edges.append(p);
    }
    svg.append(edges);
    const nodes = svgEl("g", { class: "nodes" });
    for (const n of layout.nodes) {
      const info = state.nodes.get(n.s);
      const port = info && info.explored && info.class >= 1 && info.class <= 8;
      // Dark text on the bright port colours, light text on the dark no-port and unexplored ones.
      const g = svgEl("g", { class: `node${n.s === centre ? " centre" : ""}${port ? "" : " dark"}`, transform: `translate(${n.x.toFixed(1)},${n.y.toFixed(1)})`, tabindex: 0, role: "button", "data-sector": n.s, "data-ring": n.ring });
      const label = `sector ${n.s}, ${n.ring} warps away`;
      g.setAttribute("aria-label", label);
      const dot = svgEl("circle", { r: NODE_R });
      dot.style.fill = sectorColor(info || { explored: false });
      const text = svgEl("text", { "text-anchor": "middle", dy: "0.35em" });
      text.textContent = String(n.s);
      const tip = svgEl("title");
      tip.textContent = label;
      g.append(tip, dot, text);
      const go = () => {
        update("hood", (s) => {
          s.hood.centre = n.s;
        });
        select(n.s);
        svg.querySelector(`[data-sector="${n.s}"]`)?.focus();
      };
      g.addEventListener("click", go);
      g.addEventListener("keydown", (ev) => {
        if (ev.key === "Enter" || ev.key === " ") {
          ev.preventDefault();
          go();
        }
      });
      nodes.append(g);
    }
    svg.append(nodes);
  }

  function open(sector) {
    opener = document.activeElement;
    update("hood", (s) => {
      s.hood.open = true;
      s.hood.centre = sector;
    });
    slider.focus();
  }
  function hide() {
    update("hood", (s) => {
      s.hood.open = false;
    });
    if (opener && opener.isConnected) opener.focus();
  }
  slider.addEventListener("input", () => {
    update("hood", (s) => {
      s.hood.depth = Number(slider.value);
    });
  });
  close.addEventListener("click", hide);
  section.addEventListener("keydown", (ev) => {
    if (ev.key === "Escape") {
      ev.stopPropagation();
      hide();
    }
  });
  subscribe((what) => {
    if (what !== "hood" && what !== "universe") return;
    section.hidden = !state.hood.open;
    slider.value = String(state.hood.depth);
    shown.textContent = String(state.hood.depth);
    draw();
  });
  return { open, hide };
}
