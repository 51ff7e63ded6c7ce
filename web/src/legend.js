// The legend, always on the map: the eight port classes, sectors without a port, unexplored
// sectors and one-way warps.
import { el } from "./dom.js";
import * as C from "./colors.js";

export function createLegend(node) {
  const item = (color, text, kind = "dot") => {
    const swatch = el("span", { class: `swatch ${kind}`, "aria-hidden": "true" });
    swatch.style.background = color;
    return el("li", {}, swatch, text);
  };
  const list = el("ul");
  for (let c = 1; c <= 8; c++) list.append(item(C.CLASS_COLORS[c], `port class ${c}`));
  list.append(item(C.NO_PORT, "no port"), item(C.UNEXPLORED, "unexplored"), item(C.EDGE, "warp", "line"), item(C.ONEWAY_EDGE, "one-way warp →", "line"));
  node.append(el("h2", {}, "Legend"), list);
}
