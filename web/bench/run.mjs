// The page's benchmark at 30,000 sectors: the time from the page's address to the whole universe
// drawn (target 3 s), and a zoom step's frame time on the map against sigma.js bare over the same
// sectors and warps in the same page (target 2x). Prints the figures; never fails on time.
// Env: WARPNAV_WEB, WARPNAV_GEN (required); BENCH_SECTORS (default 30000), BENCH_LOADS (default 3).
import { execFileSync } from "node:child_process";
import { mkdtempSync, mkdirSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { launchBrowser, startServer, stopServer } from "../tests/harness.mjs";

const WEB = process.env.WARPNAV_WEB;
const GEN = process.env.WARPNAV_GEN;
if (!WEB || !GEN) {
  console.error("bench/run.mjs: set WARPNAV_WEB and WARPNAV_GEN");
  process.exit(2);
}
const sectors = Number(process.env.BENCH_SECTORS || 30000);
const loads = Number(process.env.BENCH_LOADS || 3);
const tmp = mkdtempSync(join(tmpdir(), "warpnav-web-bench-"));
const game = join(tmp, "game", "big");
mkdirSync(join(tmp, "game"));
execFileSync(GEN, ["--sectors", String(sectors), game]);

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
let server = null;
let context = null;
try {
  const env = { ...process.env, XDG_CACHE_HOME: join(tmp, "cache"), HOME: tmp };
  server = await startServer(WEB, game, env, ["--sectors", String(sectors)]);
  context = await launchBrowser(join(tmp, "profile"));
  const page = context.pages()[0] || (await context.newPage());
  await page.addInitScript(() => {
    window.warpnavWaitForGpu = true;
  });
  // The first load may compute the layout on the server; it is warmed here, not timed.
  await page.goto(server.url);
  await page.waitForFunction(() => window.warpnavPage && window.warpnavPage.drawnAt, null, { timeout: 120000, polling: 50 });
  const drawn = [];
  const parts = [];
  // Drawn means the GPU has finished the first full frame (the page waits for it only here).
  for (let i = 0; i < loads; i++) {
    // A blank page first, so the last load's frames are not still being drawn.
    await page.goto("about:blank");
    await page.waitForTimeout(1000);
    await page.goto(server.url);
    await page.waitForFunction(() => window.warpnavPage && window.warpnavPage.drawnAt, null, { timeout: 60000, polling: 20 });
    drawn.push(await page.evaluate(() => window.warpnavPage.drawnAt));
    parts.push(await page.evaluate(() => {
      const at = (name) => performance.getEntriesByName(name)[0]?.startTime ?? NaN;
      const api = performance.getEntriesByType("resource").find((e) => e.name.includes("/api/universe"));
      return { script: at("warpnav-universe-fetched") - (api ? api.duration : 0), fetch: api ? api.duration : NaN, size: api ? api.encodedBodySize : NaN, render: at("warpnav-universe-rendered") - at("warpnav-universe-fetched"), gpu: window.warpnavPage.drawnAt - at("warpnav-universe-rendered") };
    }));
  }
  const info = await page.evaluate(() => ({ nodes: window.warpnavPage.sigma.getGraph().order, edges: window.warpnavPage.sigma.getGraph().size }));

  // One zoom step: the camera moves, sigma draws synchronously, and reading a pixel from each
  // WebGL layer waits until the drawing is done.
  const frames = await page.evaluate(async () => {
    const probe = window.warpnavPage;
    const map = probe.sigma;
    const holder = document.createElement("div");
    const box = map.getContainer().getBoundingClientRect();
    Object.assign(holder.style, { position: "fixed", left: `${box.x}px`, top: `${box.y}px`, width: `${box.width}px`, height: `${box.height}px`, zIndex: 50, background: "#000" });
    document.body.append(holder);
    const bare = probe.bare(holder);
    const step = (sigma, ratio) => {
      sigma.getCamera().setState({ ratio });
      const t = performance.now();
      sigma.render();
      probe.finishGpu(sigma);
      return performance.now() - t;
    };
    const times = { map: [], bare: [] };
    const ratios = [1 / 1.5, 1];
    for (let round = 0; round < 4; round++) {
      for (const [name, sigma] of [["map", map], ["bare", bare]]) {
        for (const r of ratios) times[name].push(step(sigma, r));
      }
      await new Promise((r) => requestAnimationFrame(r));
    }
    bare.kill();
    holder.remove();
    return times;
  });
  // The first round warms each renderer's buffers up; it is left out.
  const mapStep = median(frames.map.slice(2));
  const bareStep = median(frames.bare.slice(2));
  console.log(`page bench: ${info.nodes} sectors, ${info.edges} warps drawn`);
  console.log(`page bench: address to universe drawn: ${median(drawn).toFixed(0)} ms (median of ${loads}; target 3000 ms)`);
  const part = (k) => median(parts.map((p) => p[k]));
  console.log(`page bench:   of which: until the universe is asked for ${part("script").toFixed(0)} ms, its fetch ${part("fetch").toFixed(0)} ms (${(part("size") / 1e6).toFixed(2)} MB), graph and first render ${part("render").toFixed(0)} ms, GPU and paint ${part("gpu").toFixed(0)} ms`);
  console.log(`page bench: zoom step: map ${mapStep.toFixed(1)} ms, sigma bare ${bareStep.toFixed(1)} ms, ratio ${(mapStep / bareStep).toFixed(2)}x (target 2x)`);
} finally {
  if (context) await context.close().catch(() => {});
  stopServer(server);
  rmSync(tmp, { recursive: true, force: true });
}
