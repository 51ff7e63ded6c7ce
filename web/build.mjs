// Builds the page: bundles src/main.js into app.js and copies index.html and app.css
// beside it. Output goes to dist/, or to --outdir=DIR, or to $WARPNAV_WEB_OUT.
import { build } from "esbuild";
import { copyFileSync, mkdirSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

const here = dirname(fileURLToPath(import.meta.url));
const arg = process.argv.slice(2).find((a) => a.startsWith("--outdir="));
const outdir = resolve(arg ? arg.slice("--outdir=".length) : process.env.WARPNAV_WEB_OUT || join(here, "dist"));

mkdirSync(outdir, { recursive: true });
await build({
  entryPoints: [join(here, "src", "main.js")],
  outfile: join(outdir, "app.js"),
  bundle: true,
  minify: true,
  format: "iife",
  target: ["es2020"],
  legalComments: "none",
  logLevel: "warning",
});
copyFileSync(join(here, "src", "index.html"), join(outdir, "index.html"));
copyFileSync(join(here, "src", "app.css"), join(outdir, "app.css"));
console.log(`page built in ${outdir}`);
