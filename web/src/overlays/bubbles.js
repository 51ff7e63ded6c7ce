// The bubbles report: each bubble's sectors shaded in a colour of its own, its gate ringed.
import { GROUP_COLORS, MARK } from "../colors.js";

export const id = "bubbles";
export const title = "Bubbles";

function tint(hex, alpha) {
  const n = parseInt(hex.slice(1), 16);
  return `rgba(${n >> 16}, ${(n >> 8) & 255}, ${n & 255}, ${alpha})`;
}

export async function load(api) {
  const answer = await api.report("bubbles");
  const nodes = [];
  const shades = [];
  answer.results.forEach((bubble, i) => {
    const color = GROUP_COLORS[i % GROUP_COLORS.length];
    for (const s of bubble.sectors) nodes.push([s, color]);
    nodes.push([bubble.gate, color]);
    shades.push({ gate: bubble.gate, sectors: bubble.sectors, fill: tint(color, 0.22), ring: MARK });
  });
  return {
    nodes,
    shades,
    marks: answer.results.map((b) => b.gate),
    items: answer.results.map((b) => ({ sector: b.gate, text: `gate; ${b.size} sectors, ${b.ports.length} ports, depth ${b.depth}` })),
    summary: `${answer.results.length} bubbles`,
    swatch: GROUP_COLORS[0],
  };
}
