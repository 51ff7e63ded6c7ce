// The classes report: the ports of one class, in that class's colour.
import { CLASS_COLORS } from "../colors.js";

export const id = "classes";
export const title = "Ports of class";
export const options = { class: 1 };

export async function load(api, opts) {
  const answer = await api.report("classes", { class: opts.class });
  return {
    nodes: answer.results.map((r) => [r.sector, CLASS_COLORS[r.class] || "#ffffff"]),
    items: answer.results.map((r) => ({ sector: r.sector, text: `class ${r.class}` })),
    summary: `${answer.results.length} ports of class ${opts.class}`,
    swatch: CLASS_COLORS[opts.class],
  };
}
