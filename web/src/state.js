// The page's one state: the universe, the selected sector, the overlays and their answers.
// Views subscribe and redraw from it; nothing else keeps a copy.
const listeners = new Set();

export const state = {
  universe: null, // the last /api/universe answer
  nodes: new Map(), // sector number -> its node in that answer
  incoming: new Map(), // sector number -> sectors whose warps lead to it
  selected: null, // the sector whose report the panel shows
  overlays: new Map(), // overlay id -> { on, drawing, error, options }
  hood: { open: false, centre: null, depth: 2 },
  status: "",
};

export function setUniverse(universe) {
  state.universe = universe;
  state.nodes = new Map(universe.nodes.map((n) => [n.s, n]));
  state.incoming = new Map();
  for (const n of universe.nodes) {
    for (const w of n.warps) {
      if (!state.incoming.has(w)) state.incoming.set(w, []);
      state.incoming.get(w).push(n.s);
    }
  }
  notify("universe");
}

export function update(what, change) {
  change(state);
  notify(what);
}

export function subscribe(listener) {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

function notify(what) {
  for (const listener of listeners) listener(what, state);
}

// The overlays that are on, in the order they were listed, with an answer to draw.
export function activeDrawings() {
  const out = [];
  for (const [id, overlay] of state.overlays) if (overlay.on && overlay.drawing) out.push({ id, ...overlay.drawing });
  return out;
}
