// The whole universe drawn by sigma.js: sectors, warps (one-way ones with an arrowhead),
// labels as the zoom allows, the overlays' colours, and the camera's keys.
import Graph from "graphology";
import Sigma from "sigma";
import { EdgeArrowProgram, EdgeLineProgram } from "sigma/rendering";
import * as C from "./colors.js";
import { state, subscribe, activeDrawings } from "./state.js";
import { createShading } from "./shading.js";
import { createLabelDrawer, drawHover } from "./labels.js";

// A two-way warp is one line keyed "a-b" (a < b); a one-way warp is an arrow keyed "a>b".
export function edgeKey(graph, a, b) {
  const lo = Math.min(a, b);
  const hi = Math.max(a, b);
  if (graph.hasEdge(`${lo}-${hi}`)) return `${lo}-${hi}`;
  if (graph.hasEdge(`${a}>${b}`)) return `${a}>${b}`;
  if (graph.hasEdge(`${b}>${a}`)) return `${b}>${a}`;
  return null;
}

function baseSize(count) {
  return count > 10000 ? 1.1 : count > 3000 ? 1.5 : 2.2;
}

function nodeAttributes(n, size) {
  const port = n.class >= 1 && n.class <= 8;
  return {
    x: n.x,
    y: 1 - n.y, // the server's y grows downwards, sigma's upwards
    size: !n.explored ? size * 0.6 : port ? size * 1.25 : size,
    color: C.sectorColor(n),
    faded: C.fade(C.sectorColor(n), 0.35),
    label: String(n.s),
    zIndex: port ? 1 : 0,
  };
}

// The warps of an answer as edges: key -> attributes. A warp is one-way (an arrow) when its far
// end is explored and has no warp back; a warp into an unexplored sector is a plain line, since
// nothing is known yet about the way back (the oneway report counts it the same way).
function wantedEdges(universe) {
  const warps = new Map(universe.nodes.map((n) => [n.s, new Set(n.warps)]));
  const explored = new Set(universe.nodes.filter((n) => n.explored).map((n) => n.s));
  const edges = new Map();
  for (const n of universe.nodes) {
    for (const w of n.warps) {
      if (w === n.s || !warps.has(w)) continue;
      if (warps.get(w).has(n.s)) {
        if (n.s < w) edges.set(`${n.s}-${w}`, { source: n.s, target: w, type: "line", color: C.EDGE, size: 0.5 });
      } else if (explored.has(w)) {
        edges.set(`${n.s}>${w}`, { source: n.s, target: w, type: "arrow", color: C.ONEWAY_EDGE, size: 0.8 });
      } else {
        edges.set(`${n.s}>${w}`, { source: n.s, target: w, type: "line", color: C.EDGE, size: 0.5 });
      }
    }
  }
  return edges;
}

// Brings the graph in line with a universe without dropping what is already there.
export function fillGraph(graph, universe) {
  const size = baseSize(universe.nodes.length);
  const seen = new Set();
  for (const n of universe.nodes) {
    const key = String(n.s);
    seen.add(key);
    if (graph.hasNode(key)) graph.mergeNodeAttributes(key, nodeAttributes(n, size));
    else graph.addNode(key, nodeAttributes(n, size));
  }
  graph.forEachNode((key) => {
    if (!seen.has(key)) graph.dropNode(key);
  });
  const edges = wantedEdges(universe);
  graph.forEachEdge((key) => {
    if (!edges.has(key)) graph.dropEdge(key);
  });
  for (const [key, e] of edges) {
    if (graph.hasEdge(key)) {
      graph.mergeEdgeAttributes(key, { type: e.type, color: e.color, size: e.size });
      continue;
    }
    graph.addDirectedEdgeWithKey(key, String(e.source), String(e.target), { type: e.type, color: e.color, size: e.size });
  }
}

// What the overlays draw, merged: later overlays over earlier ones.
function mergeDrawings(graph) {
  const nodes = new Map();
  const edges = new Map();
  const marks = new Set();
  const shades = [];
  for (const d of activeDrawings()) {
    for (const [s, color] of d.nodes || []) nodes.set(String(s), color);
    for (const [a, b, color] of d.edges || []) {
      const key = edgeKey(graph, a, b);
      if (key) edges.set(key, color);
    }
    for (const s of d.marks || []) marks.add(String(s));
    for (const shade of d.shades || []) shades.push(shade);
  }
  return { active: nodes.size + edges.size + marks.size + shades.length > 0, nodes, edges, marks, shades };
}

export function createMap(container, { onSelect }) {
  const graph = new Graph({ type: "directed", allowSelfLoops: false, multi: false });
  let drawn = { active: false, nodes: new Map(), edges: new Map(), marks: new Set(), shades: [] };

  const sigma = new Sigma(graph, container, {
    defaultEdgeType: "line",
    edgeProgramClasses: { line: EdgeLineProgram, arrow: EdgeArrowProgram },
    labelColor: { color: "#c9d1d9" },
    labelFont: "system-ui, sans-serif",
    labelSize: 11,
    labelDensity: 0.6,
    labelGridCellSize: 70,
    labelRenderedSizeThreshold: 5,
    zIndex: true,
    minCameraRatio: 0.003,
    maxCameraRatio: 3,
    stagePadding: 24,
    nodeReducer: (node, data) => {
      const out = { ...data };
      if (drawn.active) {
        const color = drawn.nodes.get(node);
        if (color) {
          out.color = color;
          out.size = data.size * 1.5;
          out.zIndex = 2;
        } else {
          out.color = data.faded;
          out.zIndex = 0;
        }
        if (drawn.marks.has(node)) {
          out.size = Math.max(out.size, data.size * 1.8);
          out.forceLabel = true;
          out.zIndex = 3;
        }
      }
      if (node === String(state.selected)) {
        out.forceLabel = true;
        out.size = Math.max(out.size, data.size * 1.6);
        out.zIndex = 4;
      }
      return out;
    },
    edgeReducer: (edge, data) => {
      if (!drawn.active) return data;
      const color = drawn.edges.get(edge);
      if (color) return { ...data, color, size: 2, zIndex: 2 };
      return { ...data, color: C.DIMMED_EDGE, zIndex: 0 };
    },
  });
  sigma.setCustomBBox({ x: [0, 1], y: [0, 1] });
  sigma.setSetting("defaultDrawNodeLabel", createLabelDrawer(sigma));
  sigma.setSetting("defaultDrawNodeHover", drawHover);
  const shading = createShading(sigma, () => drawn, () => state.selected);

  sigma.on("clickNode", ({ node }) => onSelect(Number(node)));
  sigma.on("enterNode", () => container.classList.add("over-node"));
  sigma.on("leaveNode", () => container.classList.remove("over-node"));

  subscribe((what) => {
    if (what === "universe") {
      fillGraph(graph, state.universe);
      drawn = mergeDrawings(graph);
      sigma.refresh();
      if (!home) {
        home = frame();
        camera.setState(home);
      }
    } else if (what === "overlays" || what === "selected") {
      drawn = mergeDrawings(graph);
      sigma.refresh();
    }
  });

  const camera = sigma.getCamera();
  // The home view frames the explored sectors (without the few farthest out), so sectors no warp
  // reaches, placed far off, do not shrink the map to a dot. It is fixed at the first universe.
  let home = null;
  const frame = () => {
    const xs = [], ys = [];
    graph.forEachNode((key) => {
      const n = state.nodes.get(Number(key));
      if (!n || !n.explored) return;
      const d = sigma.getNodeDisplayData(key);
      xs.push(d.x);
      ys.push(d.y);
    });
    if (xs.length < 2) return { x: 0.5, y: 0.5, ratio: 1, angle: 0 };
    xs.sort((a, b) => a - b);
    ys.sort((a, b) => a - b);
    const q = (v, f) => v[Math.min(v.length - 1, Math.floor(f * v.length))];
    const [x0, x1, y0, y1] = [q(xs, 0.002), q(xs, 0.998), q(ys, 0.002), q(ys, 0.998)];
    // The span the viewport shows at ratio 1, in the same framed units, on each axis.
    const { width, height } = sigma.getDimensions();
    const at1 = { cameraState: { x: 0.5, y: 0.5, ratio: 1, angle: 0 } };
    const a = sigma.viewportToFramedGraph({ x: 0, y: 0 }, at1);
    const b = sigma.viewportToFramedGraph({ x: width, y: height }, at1);
    const ratio = Math.min(1, Math.max(0.02, 1.15 * Math.max((x1 - x0) / Math.abs(b.x - a.x), (y1 - y0) / Math.abs(b.y - a.y))));
    return { x: (x0 + x1) / 2, y: (y0 + y1) / 2, ratio, angle: 0 };
  };
  const pan = (dx, dy) => {
    const { x, y, ratio } = camera.getState();
    camera.animate({ x: x + dx * ratio * 0.15, y: y + dy * ratio * 0.15 }, { duration: 120 });
  };
  container.addEventListener("keydown", (event) => {
    if (event.altKey || event.ctrlKey || event.metaKey) return;
    const keys = {
      "+": () => camera.animatedZoom({ duration: 150 }),
      "=": () => camera.animatedZoom({ duration: 150 }),
      "-": () => camera.animatedUnzoom({ duration: 150 }),
      _: () => camera.animatedUnzoom({ duration: 150 }),
      0: () => camera.animate(home || { x: 0.5, y: 0.5, ratio: 1, angle: 0 }, { duration: 150 }),
      ArrowLeft: () => pan(-1, 0),
      ArrowRight: () => pan(1, 0),
      ArrowUp: () => pan(0, 1),
      ArrowDown: () => pan(0, -1),
    };
    const action = keys[event.key];
    if (action) {
      event.preventDefault();
      action();
    }
  });

  return {
    sigma,
    graph,
    shading,
    drawn: () => drawn,
    home: () => home,
    // Centres the camera on a sector, closer in when the view is far out.
    centre(sector, { duration = 300 } = {}) {
      const data = sigma.getNodeDisplayData(String(sector));
      if (!data) return false;
      const ratio = Math.min(camera.getState().ratio, 0.12);
      camera.animate({ x: data.x, y: data.y, ratio }, { duration });
      return true;
    },
  };
}
