// The unexplored sectors that warps lead to (the quality report's "unexplored" findings),
// each with the warps that lead there.
export const id = "unexplored";
export const title = "Unexplored sectors warps lead to";
const COLOR = "#9be15d";
const FROM = "#4f7a2e";

export async function load(api) {
  const answer = await api.report("quality");
  const found = answer.results.filter((r) => r.kind === "unexplored" && r.sector);
  const nodes = [];
  const edges = [];
  for (const r of found) {
    for (const s of r.sectors || []) {
      nodes.push([s, FROM]);
      edges.push([s, r.sector, COLOR]);
    }
  }
  for (const r of found) nodes.push([r.sector, COLOR]);
  return {
    nodes,
    edges,
    items: found.map((r) => ({ sector: r.sector, text: r.text })),
    summary: `${found.length} unexplored sectors that warps lead to`,
    swatch: COLOR,
  };
}
