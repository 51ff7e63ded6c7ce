// The nearest report the panel asked for: the ports, pockets or unexplored sectors found around a sector.
import { MARK } from "../colors.js";

export const id = "nearest";
export const title = "Nearest";
const COLOR = "#7fdbff";

export function drawing(answer) {
  const q = answer.query;
  return {
    nodes: answer.results.map((r) => [r.sector, COLOR]).concat([[q.from, MARK]]),
    marks: [q.from],
    items: answer.results.map((r) => ({ sector: r.sector, text: `${r.distance} warps${r.class ? `, class ${r.class}` : ""}` })),
    summary: `nearest ${q.kind} within ${q.distance} of ${q.from}: ${answer.results.length}`,
    swatch: COLOR,
  };
}
