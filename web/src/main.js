// Starts the page: fetches the universe, builds the views over the one state, follows the files.
import * as api from "./api.js";
import { el } from "./dom.js";
import { state, setUniverse, update, subscribe } from "./state.js";
import { createMap } from "./map.js";
import { createLegend } from "./legend.js";
import { createSearch } from "./search.js";
import { createPanel } from "./panel.js";
import { createOverlayList } from "./overlay-list.js";
import { createHood } from "./hood.js";
import { followEvents } from "./live.js";
import Graph from "graphology";
import Sigma from "sigma";
import { EdgeLineProgram } from "sigma/rendering";

// What the browser tests and the benchmark read; the page itself never uses it.
const probe = { ready: false, drawnAt: null, error: null };
window.warpnavPage = probe;

// Blocks until each WebGL layer of a sigma instance has drawn: reading one pixel waits for it.
function finishGpu(sigma) {
  for (const canvas of Object.values(sigma.getCanvases())) {
    const gl = canvas.getContext("webgl2") || canvas.getContext("webgl");
    if (gl) gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, new Uint8Array(4));
  }
}

async function start() {
  const status = document.getElementById("status");
  subscribe((what) => {
    if (what === "status") status.textContent = state.status;
  });
  let map = null;
  const select = (sector) => {
    update("selected", (s) => {
      s.selected = sector;
    });
  };
  const go = (sector) => {
    select(sector);
    if (map) map.centre(sector);
    if (state.hood.open) update("hood", (s) => {
      s.hood.centre = sector;
    });
  };

  const overlays = createOverlayList(document.getElementById("overlay-list"), document.getElementById("overlay-error"), { go });
  const hood = createHood(document.getElementById("hood"), { select: go });
  createPanel(document.getElementById("sector"), { go, overlays, openHood: hood.open });
  createSearch(document.getElementById("search"), { go });
  createLegend(document.getElementById("legend"));
  document.getElementById("sector-close").addEventListener("click", () => {
    select(null);
    document.getElementById("map").focus();
  });
  document.addEventListener("keydown", (event) => {
    if (event.key !== "Escape" || event.defaultPrevented) return;
    if (state.hood.open) hood.hide();
    else if (state.selected !== null) {
      select(null);
      document.getElementById("map").focus();
    }
  });

  status.textContent = "loading the universe…";
  const universe = await api.universe();
  performance.mark("warpnav-universe-fetched");
  document.getElementById("game").textContent = `${universe.game}: ${universe.sectors} sectors`;
  map = createMap(document.getElementById("map"), { onSelect: go });
  // Drawn once the frame holding the first full render has been painted; the benchmark asks
  // (window.warpnavWaitForGpu) to wait for the GPU's work too, which the page never does itself.
  map.sigma.once("afterRender", () => {
    if (window.warpnavWaitForGpu) finishGpu(map.sigma);
    requestAnimationFrame(() => {
      probe.drawnAt = performance.now();
    });
  });
  setUniverse(universe);
  performance.mark("warpnav-universe-rendered");
  status.textContent = "";
  followEvents({ onUniverse: () => overlays.reloadAll() });

  Object.assign(probe, {
    ready: true,
    finishGpu,
    sigma: map.sigma,
    generation: () => state.universe.generation,
    node: (s) => (map.graph.hasNode(String(s)) ? map.graph.getNodeAttributes(String(s)) : null),
    camera: () => map.sigma.getCamera().getState(),
    home: () => map.home(),
    // The renderer bare over the same sectors and warps (no labels, colours, arrows or
    // overlays): the floor the benchmark measures the map against.
    bare: (container) => {
      const graph = new Graph({ type: "directed", multi: false });
      map.graph.forEachNode((key, a) => graph.addNode(key, { x: a.x, y: a.y, size: a.size }));
      map.graph.forEachEdge((key, a, source, target) => graph.addDirectedEdgeWithKey(key, source, target));
      const sigma = new Sigma(graph, container, { renderLabels: false, defaultEdgeType: "line", edgeProgramClasses: { line: EdgeLineProgram } });
      sigma.setCustomBBox({ x: [0, 1], y: [0, 1] });
      return sigma;
    },
    // What the overlays draw now, as sector numbers: nodes with their colour, warps, marks, shades.
    drawn: () => {
      const d = map.drawn();
      const ends = (key) => map.graph.extremities(key).map(Number);
      return {
        nodes: Object.fromEntries([...d.nodes].map(([k, c]) => [k, c])),
        edges: [...d.edges.keys()].map(ends),
        marks: [...d.marks].map(Number),
        shades: d.shades.map((s) => ({ gate: s.gate, sectors: [...s.sectors] })),
      };
    },
  });
}

start().catch((error) => {
  probe.error = error.message;
  const status = document.getElementById("status");
  status.textContent = "";
  status.append(el("span", { class: "error" }, `could not start: ${error.message}`));
});
