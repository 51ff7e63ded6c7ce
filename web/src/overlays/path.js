// The course or trip the panel asked for: its sectors, its warps in order, its ends and stops marked.
import { PATH, MARK } from "../colors.js";

export const id = "path";
export const title = "Course or trip path";

// answer: a course or trip report; kind: "course" or "trip".
export function drawing(kind, answer) {
  const result = answer.results[0];
  if (!result || !result.path || result.path.length === 0) {
    const why = result && result.nocourse ? result.nocourse : "no course within reach";
    return { nodes: [], edges: [], marks: [], items: [], summary: `${kind}: ${why}`, path: [] };
  }
  const path = result.path;
  const edges = [];
  for (let i = 1; i < path.length; i++) edges.push([path[i - 1], path[i], PATH]);
  const marks = [path[0], path[path.length - 1], ...(result.order || [])];
  return {
    nodes: path.map((s) => [s, PATH]).concat(marks.map((s) => [s, MARK])),
    edges,
    marks,
    path,
    summary: `${kind} from ${path[0]} to ${path[path.length - 1]}: ${result.distance} warps`,
    items: [{ text: path.join(" → ") }],
  };
}
