// The page's colours: the eight port classes of the text console, lifted to read on a dark ground.
export const BACKGROUND = "#0d1117";
export const CLASS_COLORS = [
  null,
  "#5c8dff", // 1 blue
  "#4cd26b", // 2 green
  "#35d0d8", // 3 cyan
  "#ff5a5a", // 4 red
  "#e06cf5", // 5 magenta
  "#e2b23c", // 6 brown, shown as yellow
  "#d4d8de", // 7 light grey
  "#8e96a3", // 8 dark grey, lightened to stay visible
];
export const NO_PORT = "#51607a";
export const UNEXPLORED = "#262d3a";
export const EDGE = "#273246";
export const ONEWAY_EDGE = "#7a6436";
export const DIMMED_EDGE = "#161c28";
export const PATH = "#ffffff";
export const MARK = "#ffd23f";
// Distinct hues for overlays with many groups (bubbles), cycled.
export const GROUP_COLORS = ["#ff7f50", "#7fdbff", "#b10dc9", "#2ecc40", "#a3e635", "#f012be", "#39cccc", "#ff4136", "#01ff70", "#ff851b"];

export function sectorColor(node) {
  if (!node.explored) return UNEXPLORED;
  return node.class >= 1 && node.class <= 8 ? CLASS_COLORS[node.class] : NO_PORT;
}

// A colour faded toward the background (share 0..1 of the colour kept): the map under an overlay.
export function fade(hex, share) {
  const a = parseInt(hex.slice(1), 16);
  const b = parseInt(BACKGROUND.slice(1), 16);
  const mix = (shift) => Math.round(((a >> shift) & 255) * share + ((b >> shift) & 255) * (1 - share));
  return `#${((mix(16) << 16) | (mix(8) << 8) | mix(0)).toString(16).padStart(6, "0")}`;
}
