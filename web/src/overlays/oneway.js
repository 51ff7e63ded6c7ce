// The oneway report: each warp that does not lead back, drawn bright over the dimmed map.
export const id = "oneway";
export const title = "One-way warps";
const COLOR = "#ffb347";

export async function load(api) {
  const answer = await api.report("oneway");
  const nodes = [];
  for (const r of answer.results) nodes.push([r.from, COLOR], [r.to, COLOR]);
  return {
    nodes,
    edges: answer.results.map((r) => [r.from, r.to, COLOR]),
    items: answer.results.map((r) => ({ sector: r.from, text: `→ ${r.to}` })),
    summary: `${answer.results.length} one-way warps`,
    swatch: COLOR,
  };
}
