// Lays out a sector's neighbourhood in rings by distance and routes each warp so that no line
// passes under a sector that is not one of its ends: a straight line where that is clear, else
// out along the empty gap between two rings. Pure: no DOM, so the tests run it in node too.
export const NODE_R = 11;
const SPACING = 36; // centre to centre along a ring
const GAP = 80; // between rings; half of it is the free lane the routed warps follow

// nodes: Map sector -> { warps: [..] }; incoming (optional): Map sector -> sectors leading to it.
// Returns the rings, each sector's position and one drawn path per warp.
export function layoutHood(nodes, centre, depth, incoming = null) {
  const neighbours = (s) => {
    const out = new Set((nodes.get(s) && nodes.get(s).warps) || []);
    if (incoming) for (const t of incoming.get(s) || []) out.add(t);
    else for (const [t, n] of nodes) if (n.warps.includes(s)) out.add(t);
    return out;
  };
  // Breadth first, both directions of a warp, so sectors that only lead in are shown too.
  const dist = new Map([[centre, 0]]);
  const rings = [[centre]];
  const adj = new Map();
  for (let d = 0; d < depth; d++) {
    const next = [];
    for (const s of rings[d]) {
      if (!adj.has(s)) adj.set(s, neighbours(s));
      for (const t of adj.get(s)) {
        if (!dist.has(t)) {
          dist.set(t, d + 1);
          next.push(t);
        }
      }
    }
    if (!next.length) break;
    rings.push(next.sort((a, b) => a - b));
  }
  for (const ring of rings) for (const s of ring) if (!adj.has(s)) adj.set(s, neighbours(s));

  const radius = [0];
  for (let k = 1; k < rings.length; k++) radius.push(Math.max(radius[k - 1] + GAP, (rings[k].length * SPACING) / (2 * Math.PI)));
  const angle = new Map([[centre, 0]]);
  const place = (k, order) => order.forEach((s, i) => angle.set(s, (2 * Math.PI * i) / order.length));
  for (let k = 1; k < rings.length; k++) place(k, rings[k]);

  // Barycentre sweeps: each ring ordered by the mean angle of its neighbours in the rings beside it,
  // which keeps warps short and few of them needing a detour.
  const mean = (s, k) => {
    let x = 0, y = 0;
    for (const t of adj.get(s)) {
      const kt = dist.get(t);
      if (kt === undefined || kt === k || Math.abs(kt - k) > 1 || kt === 0) continue;
      x += Math.cos(angle.get(t));
      y += Math.sin(angle.get(t));
    }
    return x === 0 && y === 0 ? angle.get(s) : Math.atan2(y, x);
  };
  for (let sweep = 0; sweep < 4; sweep++) {
    const ks = sweep % 2 === 0 ? [...rings.keys()].slice(1) : [...rings.keys()].slice(1).reverse();
    for (const k of ks) {
      const keyed = rings[k].map((s) => [s, (mean(s, k) + 2 * Math.PI) % (2 * Math.PI)]);
      keyed.sort((a, b) => a[1] - b[1] || a[0] - b[0]);
      rings[k] = keyed.map(([s]) => s);
      place(k, rings[k]);
    }
  }

  const pos = new Map();
  for (let k = 0; k < rings.length; k++) for (const s of rings[k]) pos.set(s, { x: radius[k] * Math.cos(angle.get(s)), y: radius[k] * Math.sin(angle.get(s)), ring: k });

  const placed = [...pos.entries()].map(([s, p]) => ({ s, ...p }));
  const edges = [];
  const done = new Set();
  for (const [a] of pos) {
    const warps = (nodes.get(a) && nodes.get(a).warps) || [];
    for (const b of warps) {
      if (b === a || !pos.has(b)) continue;
      const far = nodes.get(b);
      const back = ((far && far.warps) || []).includes(a);
      const key = back ? `${Math.min(a, b)}-${Math.max(a, b)}` : `${a}>${b}`;
      if (done.has(key)) continue;
      done.add(key);
      // One-way only when the far end is explored: of an unexplored one, the way back is unknown.
      const known = Boolean(far && (far.explored ?? far.warps.length > 0));
      edges.push({ a, b, oneway: !back && known, ...route(a, b, pos, placed, radius) });
    }
  }
  return { rings, nodes: placed, edges, extent: radius[radius.length - 1] + GAP / 2 + NODE_R };
}

// The smallest distance from any sector other than the ends to a polyline.
export function clearance(points, a, b, placed) {
  let best = Infinity;
  for (const n of placed) {
    if (n.s === a || n.s === b) continue;
    for (let i = 1; i < points.length; i++) best = Math.min(best, segmentDistance(n, points[i - 1], points[i]));
  }
  return best;
}

function segmentDistance(p, u, v) {
  const dx = v.x - u.x, dy = v.y - u.y;
  const len2 = dx * dx + dy * dy;
  const t = len2 ? Math.max(0, Math.min(1, ((p.x - u.x) * dx + (p.y - u.y) * dy) / len2)) : 0;
  return Math.hypot(p.x - (u.x + t * dx), p.y - (u.y + t * dy));
}

const f = (v) => v.toFixed(1);

function route(a, b, pos, placed, radius) {
  const pa = pos.get(a), pb = pos.get(b);
  const len = Math.hypot(pb.x - pa.x, pb.y - pa.y) || 1;
  // Ends pulled back to the circles' rims so an arrowhead shows.
  const ux = (pb.x - pa.x) / len, uy = (pb.y - pa.y) / len;
  const straight = [
    { x: pa.x + ux * NODE_R, y: pa.y + uy * NODE_R },
    { x: pb.x - ux * NODE_R, y: pb.y - uy * NODE_R },
  ];
  if (clearance([pa, pb], a, b, placed) > NODE_R + 3) {
    return { d: `M${f(straight[0].x)},${f(straight[0].y)}L${f(straight[1].x)},${f(straight[1].y)}`, points: straight, routed: false };
  }
  // The lane: a circle halfway between two rings, where no sector lies. Between the ends'
  // rings when they differ (each leg then crosses no ring); outside their ring when they share it.
  const inner = Math.min(pa.ring, pb.ring), outer = Math.max(pa.ring, pb.ring);
  let lane;
  if (inner !== outer) lane = (radius[inner] + radius[outer]) / 2;
  else lane = outer + 1 < radius.length ? (radius[outer] + radius[outer + 1]) / 2 : radius[outer] + GAP / 2;
  const ta = Math.atan2(pa.y, pa.x), tb = Math.atan2(pb.y, pb.x);
  let delta = tb - ta;
  while (delta > Math.PI) delta -= 2 * Math.PI;
  while (delta <= -Math.PI) delta += 2 * Math.PI;
  const at = (r, t) => ({ x: r * Math.cos(t), y: r * Math.sin(t) });
  const rim = (p) => {
    const r = Math.hypot(p.x, p.y);
    return r < lane ? r + NODE_R : r - NODE_R;
  };
  const start = at(rim(pa), ta), end = at(rim(pb), tb);
  const l1 = at(lane, ta), l2 = at(lane, tb);
  const points = [start, l1];
  const steps = Math.max(2, Math.ceil(Math.abs(delta) / 0.05));
  for (let i = 1; i <= steps; i++) points.push(at(lane, ta + (delta * i) / steps));
  points.push(end);
  const sweep = delta > 0 ? 1 : 0;
  const d = `M${f(start.x)},${f(start.y)}L${f(l1.x)},${f(l1.y)}A${f(lane)},${f(lane)} 0 0 ${sweep} ${f(l2.x)},${f(l2.y)}L${f(end.x)},${f(end.y)}`;
  return { d, points, routed: true };
}
