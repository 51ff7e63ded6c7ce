// The quality report's findings: sectors named by a finding coloured by its kind, each finding's text listed.
export const id = "quality";
export const title = "Quality findings";
const COLORS = { unexplored: "#9be15d", unreachable: "#ff6b6b", port: "#5c8dff", quality: "#e06cf5", line: "#ffd23f", self: "#ff9f43", twice: "#35d0d8" };

export async function load(api) {
  const answer = await api.report("quality");
  const nodes = [];
  for (const r of answer.results) if (r.sector) nodes.push([r.sector, COLORS[r.kind] || "#ffffff"]);
  return {
    nodes,
    items: answer.results.map((r) => ({
      sector: r.sector || null,
      text: [r.kind, r.file && r.line ? `${r.file}:${r.line}` : r.file, r.text, r.reading ? `(${r.reading})` : null].filter(Boolean).join(" "),
    })),
    summary: `${answer.results.length} findings`,
    swatch: COLORS.unreachable,
  };
}
