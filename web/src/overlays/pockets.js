// The pockets report: dead ends with one warp in and one out, coloured, with their depth listed.
export const id = "pockets";
export const title = "Pockets";
const COLOR = "#ff9f43";

export async function load(api) {
  const answer = await api.report("pockets");
  return {
    nodes: answer.results.map((r) => [r.sector, COLOR]),
    items: answer.results.map((r) => ({ sector: r.sector, text: `depth ${r.depth}` })),
    summary: `${answer.results.length} pockets`,
    swatch: COLOR,
  };
}
