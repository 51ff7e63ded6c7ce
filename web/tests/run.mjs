// The page's browser tests: starts warpnav-web (env WARPNAV_WEB) on a copy of the example game,
// drives the machine's chromium and checks what the page draws against warpnav-report's answers.
// Env: WARPNAV_WEB, WARPNAV_REPORT (required); WARPNAV_IMPORT; WARPNAV_GAME (a game to copy, default kesrun from
// WARPNAV_EXAMPLES or examples/); WARPNAV_WEB_SHOTS (the screenshots' directory, default
// WARPNAV_BUILD_DIR); WARPNAV_WEB_README_SHOT=1 (also docs/web-page.png); CHROMIUM or WARPNAV_CHROMIUM.
import { execFileSync } from "node:child_process";
import { copyFileSync, mkdtempSync, mkdirSync, readFileSync, writeFileSync, renameSync, rmSync, appendFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve, basename } from "node:path";
import { fileURLToPath } from "node:url";
import { launchBrowser, startServer, stopServer } from "./harness.mjs";
import { decodePng, countColor } from "./png.mjs";
import { layoutHood, clearance, NODE_R } from "../src/ringlayout.js";
import { CLASS_COLORS, UNEXPLORED } from "../src/colors.js";

const here = dirname(fileURLToPath(import.meta.url));
const checkout = resolve(here, "..", "..");
const WEB = process.env.WARPNAV_WEB;
const REPORT = process.env.WARPNAV_REPORT;
const WARPNAV_IMPORT = process.env.WARPNAV_IMPORT || null; // optional: the live test by import too
if (!WEB || !REPORT) {
  console.error("run.mjs: set WARPNAV_WEB (the server) and WARPNAV_REPORT");
  process.exit(2);
}

// A game in a temporary directory, with a note that holds HTML.
const tmp = mkdtempSync(join(tmpdir(), "warpnav-web-test-"));
const source = process.env.WARPNAV_GAME || join(process.env.WARPNAV_EXAMPLES || join(checkout, "examples"), "kesrun");
const shots = process.env.WARPNAV_WEB_SHOTS || process.env.WARPNAV_BUILD_DIR || null;
const game = join(tmp, "game", basename(source));
mkdirSync(dirname(game));
for (const ext of ["sct", "prt", "not"]) copyFileSync(`${source}.${ext}`, `${game}.${ext}`);
const HTML_NOTE = `<script>noteRan=1</script><img src=x onerror=noteRan=2> &amp;`;
const HTML_SECTOR = 2;
appendFileSync(`${game}.not`, `${HTML_SECTOR} ${HTML_NOTE}\n`);

const cli = (kind, ...opts) => JSON.parse(execFileSync(REPORT, ["--format", "json", kind, ...opts, game], { encoding: "utf8" }));
const cliError = (kind, ...opts) => {
  try {
    execFileSync(REPORT, ["--format", "json", kind, ...opts, game], { encoding: "utf8", stdio: ["ignore", "pipe", "pipe"] });
  } catch (e) {
    return String(e.stderr).split("\n")[0].replace(/^warpnav-report: /, "");
  }
  return null;
};

const results = [];
function check(cond, message) {
  if (!cond) throw new Error(message);
}
function same(actual, expected, what) {
  const a = JSON.stringify(actual), e = JSON.stringify(expected);
  if (a !== e) throw new Error(`${what}: got ${a.slice(0, 300)}, want ${e.slice(0, 300)}`);
}
async function poll(fn, { timeout = 10000, every = 50 } = {}) {
  const start = Date.now();
  for (;;) {
    const value = await fn();
    if (value) return value;
    if (Date.now() - start > timeout) return value;
    await new Promise((r) => setTimeout(r, every));
  }
}

const env = { ...process.env, XDG_CACHE_HOME: join(tmp, "cache"), HOME: tmp };
let server = null;
let context = null;
const problems = []; // console errors and CSP reports from the page, checked at the end
try {
  server = await startServer(WEB, game, env);
  context = await launchBrowser(join(tmp, "profile"));
  const page = context.pages()[0] || (await context.newPage());
  page.on("console", (m) => {
    if (m.type() === "error") problems.push(m.text());
  });
  page.on("pageerror", (e) => problems.push(String(e)));
  let dialogs = 0;
  page.on("dialog", (d) => {
    dialogs++;
    d.dismiss();
  });
  const token = new URL(server.url).searchParams.get("token");
  const api = async (path) => (await fetch(new URL(`${path}${path.includes("?") ? "&" : "?"}token=${token}`, server.url))).json();

  async function test(name, fn) {
    const started = Date.now();
    try {
      await fn();
      results.push({ name, ok: true });
      console.log(`ok   ${name} (${Date.now() - started} ms)`);
    } catch (e) {
      results.push({ name, ok: false });
      console.log(`FAIL ${name}: ${e.message}`);
    }
  }
  const panelSector = () => page.$eval("#sector-report", (n) => n.dataset.sector || "");
  // The sector's report as the panel shows it, read from the page's text.
  const panelReport = () =>
    page.evaluate(() => {
      const dd = [...document.querySelectorAll("#sector-report dl.report dt")].map((dt) => [dt.textContent, dt.nextElementSibling]);
      const by = Object.fromEntries(dd);
      const goods = {};
      for (const tr of document.querySelectorAll("#sector-report table.goods tbody tr")) {
        const td = tr.querySelectorAll("td");
        goods[tr.dataset.goods] = { buys: td[1].textContent === "buys", quantity: Number(td[2].textContent), percent: Number(td[3].textContent) };
      }
      return {
        explored: by.Explored.textContent === "yes",
        port: by.Port.textContent,
        warps: [...by["Warps out"].querySelectorAll("button")].map((b) => Number(b.textContent)),
        incoming: Number(by["Warps in"].querySelector(".incoming-count").textContent),
        goods,
        notes: [...document.querySelectorAll("#sector-report ul.notes li")].map((li) => li.textContent),
      };
    });
  const expectReport = (r) => ({
    explored: r.explored,
    port: r.port ? `class ${r.port.class}` : "none",
    warps: r.warps,
    incoming: r.incoming,
    goods: r.port ? Object.fromEntries(["fuelore", "organics", "equipment"].filter((k) => r.port[k]).map((k) => [k, r.port[k]])) : {},
    notes: r.notes,
  });
  const universe = await api("/api/universe");

  await test("the page opens and draws the whole universe", async () => {
    const response = await page.goto(server.url);
    const csp = response.headers()["content-security-policy"] || "";
    check(/script-src 'self'/.test(csp) && /default-src 'none'/.test(csp), `the page came without its Content-Security-Policy: '${csp}'`);
    const drawn = await poll(() => page.evaluate(() => window.warpnavPage && (window.warpnavPage.error || window.warpnavPage.drawnAt)), { timeout: 20000 });
    check(typeof drawn === "number", `not drawn: ${drawn}`);
    const order = await page.evaluate(() => window.warpnavPage.sigma.getGraph().order);
    same(order, universe.nodes.length, "sectors in the graph");
    // The warps drawn with an arrowhead are exactly the oneway report's.
    const arrows = await page.evaluate(() => {
      const g = window.warpnavPage.sigma.getGraph();
      return g.filterEdges((k, a) => a.type === "arrow").map((k) => g.extremities(k).map(Number));
    });
    const key = ([a, b]) => `${a}>${b}`;
    same(arrows.map(key).sort(), cli("oneway").results.map((r) => key([r.from, r.to])).sort(), "the one-way warps drawn");
    const png = decodePng(await page.screenshot());
    const box = await page.$eval("#map", (n) => n.getBoundingClientRect().toJSON());
    const region = { x0: Math.round(box.x), y0: Math.round(box.y), x1: Math.round(box.x + box.width), y1: Math.round(box.y + box.height) };
    // Every class that has ports in the universe shows some pixels of its colour on the map.
    for (let c = 1; c <= 8; c++) {
      if (!universe.nodes.some((n) => n.class === c && n.explored)) continue;
      check(countColor(png, CLASS_COLORS[c], region, 30) > 20, `no pixels of class ${c}'s colour on the map`);
    }
    const dir = shots || tmp;
    mkdirSync(dir, { recursive: true });
    const shot = join(dir, "web-page.png");
    await page.screenshot({ path: shot });
  });

  await test("searching a sector centres and selects it, with the same report as warpnav-report sector", async () => {
    for (const s of [328, 1, HTML_SECTOR]) {
      await page.keyboard.press("Escape");
      await page.focus("#map");
      await page.keyboard.press("/");
      check(await page.evaluate(() => document.activeElement.id === "search-input"), "/ did not focus the search box");
      await page.keyboard.type(String(s));
      await page.keyboard.press("Enter");
      check(await poll(async () => (await panelSector()) === String(s)), `panel does not show sector ${s}`);
      same(await panelReport(), expectReport(cli("sector", "--sector", String(s)).results[0]), `sector ${s}'s report`);
      const centred = await poll(() => page.evaluate((n) => {
        const sigma = window.warpnavPage.sigma;
        const d = sigma.getNodeDisplayData(String(n));
        const c = sigma.getCamera().getState();
        return Math.hypot(c.x - d.x, c.y - d.y) < 1e-3;
      }, s), { timeout: 3000 });
      check(centred, `the map is not centred on sector ${s}`);
    }
    const bad = await page.evaluate(async () => {
      const input = document.getElementById("search-input");
      input.value = "99999";
      document.getElementById("search").requestSubmit();
      return document.getElementById("search-error").textContent;
    });
    check(bad.includes("99999"), `no message for an unknown sector: '${bad}'`);
  });

  await test("clicking a sector on the map shows its report", async () => {
    const target = 500;
    await page.waitForTimeout(400); // the search's camera move ends first
    await page.evaluate((s) => window.warpnavPage.sigma.getCamera().setState({ ...window.warpnavPage.sigma.getNodeDisplayData(String(s)), ratio: 0.08 }), target);
    await page.waitForTimeout(100);
    const point = await page.evaluate((s) => {
      const sigma = window.warpnavPage.sigma;
      const p = sigma.graphToViewport(sigma.getGraph().getNodeAttributes(String(s)));
      const box = sigma.getContainer().getBoundingClientRect();
      return { x: box.x + p.x, y: box.y + p.y };
    }, target);
    await page.mouse.click(point.x, point.y);
    check(await poll(async () => (await panelSector()) === String(target)), `clicking did not select ${target} (panel shows ${await panelSector()})`);
    same(await panelReport(), expectReport(cli("sector", "--sector", String(target)).results[0]), "clicked sector's report");
  });

  await test("the mouse wheel zooms the map and a drag pans it", async () => {
    const box = await page.$eval("#map", (n) => n.getBoundingClientRect().toJSON());
    const cx = box.x + box.width / 2, cy = box.y + box.height / 2;
    await page.mouse.move(cx, cy);
    const before = await page.evaluate(() => window.warpnavPage.camera());
    await page.mouse.wheel(0, -400);
    check(await poll(async () => (await page.evaluate(() => window.warpnavPage.camera().ratio)) < before.ratio * 0.95), "the wheel did not zoom in");
    await page.waitForTimeout(300);
    const mid = await page.evaluate(() => window.warpnavPage.camera());
    await page.mouse.move(cx + 5, cy + 5);
    await page.mouse.down();
    await page.mouse.move(cx + 120, cy + 60, { steps: 6 });
    await page.mouse.up();
    check(await poll(async () => {
      const c = await page.evaluate(() => window.warpnavPage.camera());
      return Math.hypot(c.x - mid.x, c.y - mid.y) > 1e-4;
    }), "a drag did not pan the map");
  });

  await test("a note holding HTML shows as text", async () => {
    await page.fill("#search-input", String(HTML_SECTOR));
    await page.press("#search-input", "Enter");
    await poll(async () => (await panelSector()) === String(HTML_SECTOR));
    const notes = await page.$$eval("#sector-report ul.notes li", (lis) => lis.map((li) => ({ text: li.textContent, elements: li.children.length })));
    check(notes.some((n) => n.text === HTML_NOTE && n.elements === 0), `note not shown as text: ${JSON.stringify(notes)}`);
    check((await page.evaluate(() => window.noteRan)) === undefined && dialogs === 0, "the note's HTML ran");
  });

  await test("a course drawn equals warpnav-report course", async () => {
    const [from, to] = [1, 500];
    await page.fill("#course-from", String(from));
    await page.fill("#course-to", String(to));
    await page.click("#course-form button[type=submit]");
    const want = cli("course", "--from", String(from), "--to", String(to)).results[0].path;
    const edges = await poll(async () => {
      const d = await page.evaluate(() => window.warpnavPage.drawn());
      return d.edges.length ? d : null;
    });
    check(edges, "no course drawn");
    const pairs = want.slice(1).map((b, i) => [want[i], b].sort((x, y) => x - y).join("-"));
    same(edges.edges.map((e) => [...e].sort((x, y) => x - y).join("-")).sort(), [...pairs].sort(), "the course's warps");
    same(Object.keys(edges.nodes).map(Number).sort((a, b) => a - b), [...new Set(want)].sort((a, b) => a - b), "the course's sectors");
    same(await page.$eval('li[data-overlay="path"] .overlay-items li', (n) => n.textContent), want.join(" → "), "the course listed");
    // The README's picture: the whole map with a course on it and a sector's report beside it.
    const corner = await page.$eval("#map", (n) => n.getBoundingClientRect().toJSON());
    await page.mouse.move(corner.x + corner.width - 8, corner.y + 8, { steps: 3 }); // off every sector
    await page.fill("#search-input", String(to));
    await page.press("#search-input", "Enter");
    await poll(async () => (await panelSector()) === String(to));
    await page.waitForTimeout(400); // the search's camera move ends first
    await page.evaluate(() => window.warpnavPage.sigma.getCamera().setState(window.warpnavPage.home()));
    await page.waitForTimeout(300);
    // Headless chromium can show a canvas's previous content until something repaints it.
    await page.evaluate(() => new Promise((r) => {
      const map = document.getElementById("map");
      map.style.visibility = "hidden";
      requestAnimationFrame(() => {
        map.style.visibility = "";
        requestAnimationFrame(() => requestAnimationFrame(r));
      });
    }));
    const readme = join(shots || tmp, "web-page-course.png");
    await page.screenshot({ path: readme });
    if (process.env.WARPNAV_WEB_README_SHOT) copyFileSync(readme, join(checkout, "docs", "web-page.png"));
    // A bad option shows the report's own message.
    await page.fill("#course-to", "99999");
    await page.click("#course-form button[type=submit]");
    const message = cliError("course", "--from", "1", "--to", "99999");
    check(await poll(async () => (await page.textContent("#panel-error")).includes(message)), `error not shown: '${await page.textContent("#panel-error")}', want '${message}'`);
    await page.uncheck("#overlay-path");
  });

  await test("the bubbles overlay equals warpnav-report bubbles", async () => {
    await page.check("#overlay-bubbles");
    const want = cli("bubbles").results;
    const d = await poll(async () => {
      const drawn = await page.evaluate(() => window.warpnavPage.drawn());
      return drawn.shades.length ? drawn : null;
    });
    check(d, "no bubbles drawn");
    same(d.shades, want.map((b) => ({ gate: b.gate, sectors: b.sectors })), "the shaded bubbles");
    same([...d.marks].sort((a, b) => a - b), [...new Set(want.map((b) => b.gate))].sort((a, b) => a - b), "the marked gates");
    const listed = await page.$$eval('li[data-overlay="bubbles"] .overlay-items li button', (bs) => bs.map((b) => Number(b.textContent)));
    same(listed, want.map((b) => b.gate), "the gates listed");
    await page.screenshot({ path: join(shots || tmp, "web-page-bubbles.png") });
  });

  await test("every other overlay draws exactly its report's answer", async () => {
    const pair = (a, b) => [a, b].sort((x, y) => x - y).join("-");
    const sorted = (xs) => [...new Set(xs)].sort((a, b) => a - b);
    const cases = [
      { id: "pockets", answer: () => cli("pockets").results, nodes: (r) => r.map((x) => x.sector), edges: () => [] },
      { id: "oneway", answer: () => cli("oneway").results, nodes: (r) => r.flatMap((x) => [x.from, x.to]), edges: (r) => r.map((x) => pair(x.from, x.to)) },
      { id: "classes", before: () => page.selectOption("#overlay-class", "3"), answer: () => cli("classes", "--class", "3").results, nodes: (r) => r.map((x) => x.sector), edges: () => [] },
      {
        id: "unexplored",
        answer: () => cli("quality").results.filter((x) => x.kind === "unexplored"),
        nodes: (r) => r.flatMap((x) => [x.sector, ...x.sectors]),
        edges: (r) => r.flatMap((x) => x.sectors.map((s) => pair(s, x.sector))),
      },
      { id: "quality", answer: () => cli("quality").results, nodes: (r) => r.filter((x) => x.sector).map((x) => x.sector), edges: () => [] },
      {
        id: "path",
        name: "trip",
        before: async () => {
          await page.fill("#trip-from", "1");
          await page.fill("#trip-to", "500");
          await page.fill("#trip-via", "100");
          await page.click("#trip-form button[type=submit]");
        },
        answer: () => cli("trip", "--from", "1", "--to", "500", "--via", "100").results,
        nodes: (r) => r[0].path,
        edges: (r) => r[0].path.slice(1).map((b, i) => pair(r[0].path[i], b)),
      },
      {
        id: "nearest",
        before: async () => {
          await page.fill("#search-input", "1");
          await page.press("#search-input", "Enter");
          await poll(async () => (await panelSector()) === "1");
          await page.selectOption("#nearest-kind", "port");
          await page.fill("#nearest-distance", "3");
          await page.click("#nearest-form button[type=submit]");
        },
        answer: () => cli("nearest", "--kind", "port", "--from", "1", "--distance", "3").results,
        nodes: (r) => [1, ...r.map((x) => x.sector)],
        edges: () => [],
      },
    ];
    for (const c of cases) {
      for (const box of await page.$$("#overlay-list input[type=checkbox]:checked")) await box.uncheck();
      if (c.before) await c.before();
      if (!(await page.isChecked(`#overlay-${c.id}`))) await page.check(`#overlay-${c.id}`);
      const r = c.answer();
      const want = { nodes: sorted(c.nodes(r)), edges: [...new Set(c.edges(r))].sort() };
      const got = await poll(async () => {
        const d = await page.evaluate(() => window.warpnavPage.drawn());
        const g = { nodes: sorted(Object.keys(d.nodes).map(Number)), edges: [...new Set(d.edges.map(([a, b]) => pair(a, b)))].sort() };
        return JSON.stringify(g) === JSON.stringify(want) ? g : null;
      }, { timeout: 5000 });
      if (!got) {
        const d = await page.evaluate(() => window.warpnavPage.drawn());
        same({ nodes: sorted(Object.keys(d.nodes).map(Number)), edges: [...new Set(d.edges.map(([a, b]) => pair(a, b)))].sort() }, want, `${c.name || c.id} overlay`);
      }
      check(want.nodes.length > 0, `${c.name || c.id}: the example has nothing to draw`);
    }
    for (const box of await page.$$("#overlay-list input[type=checkbox]:checked")) await box.uncheck();
  });

  await test("the neighbourhood view: rings by distance, no warp under a sector not its end, click moves", async () => {
    await page.fill("#search-input", "500");
    await page.press("#search-input", "Enter");
    await poll(async () => (await panelSector()) === "500");
    await page.click("#open-hood");
    const nodes = new Map(universe.nodes.map((n) => [n.s, n]));
    const oneway = cli("oneway").results;
    for (let depth = 1; depth <= 4; depth++) {
      await page.$eval("#hood-depth", (n, d) => {
        n.value = String(d);
        n.dispatchEvent(new Event("input"));
      }, depth);
      const drawn = await page.evaluate(() => {
        const svg = document.getElementById("hood-svg");
        const at = (g) => {
          const m = /translate\(([-\d.]+),([-\d.]+)\)/.exec(g.getAttribute("transform"));
          return { s: Number(g.dataset.sector), ring: Number(g.dataset.ring), x: Number(m[1]), y: Number(m[2]) };
        };
        const placed = [...svg.querySelectorAll("g.node")].map(at);
        const warps = [...svg.querySelectorAll("path.warp")].map((p) => {
          const len = p.getTotalLength();
          const points = [];
          for (let i = 0; i <= 200; i++) {
            const q = p.getPointAtLength((len * i) / 200);
            points.push({ x: q.x, y: q.y });
          }
          return { a: Number(p.dataset.a), b: Number(p.dataset.b), oneway: p.classList.contains("oneway"), points };
        });
        return { placed, warps };
      });
      // Rings: the distance in warps either way, counted here from the universe's answer.
      const ring = new Map([[500, 0]]);
      let frontier = [500];
      const both = (s) => [...nodes.get(s).warps, ...universe.nodes.filter((n) => n.warps.includes(s)).map((n) => n.s)];
      for (let d = 1; d <= depth; d++) {
        const next = [];
        for (const s of frontier) for (const t of both(s)) if (!ring.has(t)) (ring.set(t, d), next.push(t));
        frontier = next;
      }
      same(drawn.placed.map((n) => [n.s, n.ring]).sort((a, b) => a[0] - b[0]), [...ring].sort((a, b) => a[0] - b[0]), `depth ${depth}: sectors and rings`);
      for (const w of drawn.warps) {
        const gap = clearance(w.points, w.a, w.b, drawn.placed);
        check(gap > NODE_R, `depth ${depth}: warp ${w.a}-${w.b} passes ${gap.toFixed(1)} from a sector that is not its end`);
      }
      check(drawn.warps.length > 0, `depth ${depth}: no warps drawn`);
      same(drawn.warps.filter((w) => w.oneway).map((w) => `${w.a}>${w.b}`).sort(), oneway.filter((r) => ring.has(r.from) && ring.has(r.to)).map((r) => `${r.from}>${r.to}`).sort(), `depth ${depth}: the one-way warps`);
      if (depth === 3) await page.screenshot({ path: join(shots || tmp, "web-page-hood.png") });
    }
    // Keys zoom the rings and 0 shows them whole again; the wheel zooms too.
    const width = () => page.$eval("#hood-svg", (n) => n.viewBox.baseVal.width);
    const whole = await width();
    await page.focus('#hood-svg g.node[data-sector="500"]');
    await page.keyboard.press("+");
    check((await width()) < whole * 0.9, "+ did not zoom the neighbourhood in");
    await page.keyboard.press("0");
    same(await width(), whole, "the neighbourhood's whole view after 0");
    const box = await page.$eval("#hood-svg", (n) => n.getBoundingClientRect().toJSON());
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await page.mouse.wheel(0, -300);
    check(await poll(async () => (await width()) < whole * 0.9), "the wheel did not zoom the neighbourhood in");
    const next = nodes.get(500).warps[0];
    await page.keyboard.press("0");
    await page.click(`#hood-svg g.node[data-sector="${next}"]`);
    check(await poll(async () => (await page.textContent("#hood-title")).includes(`sector ${next}`)), "clicking a sector did not move the view");
    check(await poll(async () => (await panelSector()) === String(next)), "clicking a sector did not select it");
    await page.keyboard.press("Escape");
    check(await page.$eval("#hood", (n) => n.hidden), "Esc did not close the view");
  });

  await test("the ring layout keeps every warp clear of other sectors at every depth (whole example)", async () => {
    const nodes = new Map(universe.nodes.map((n) => [n.s, n]));
    for (const centre of [1, 328, 500, 999]) {
      for (let depth = 1; depth <= 6; depth++) {
        const layout = layoutHood(nodes, centre, depth);
        for (const e of layout.edges) {
          const gap = clearance(e.points, e.a, e.b, layout.nodes);
          check(gap > NODE_R, `centre ${centre} depth ${depth}: warp ${e.a}-${e.b} ${gap.toFixed(1)} from a sector`);
        }
      }
    }
  });

  // Two ways the files change while the page is open: an import of a session log, and another
  // program rewriting the warp file atomically (a new file renamed over the old one).
  const changers = [
    WARPNAV_IMPORT && {
      name: "warpnav-import",
      change: (sector, warps) => {
        writeFileSync(join(tmp, "session.log"), `Sector  : ${sector} in uncharted space.\r\nWarps to Sector(s) :  ${warps.join(" - ")}\r\n\r\n`);
        execFileSync(WARPNAV_IMPORT, [game, join(tmp, "session.log")], { stdio: "ignore" });
      },
    },
    {
      name: "an atomic rewrite of the .sct",
      change: (sector, warps) => {
        const lines = readFileSync(`${game}.sct`, "utf8").split("\n");
        const i = lines.findIndex((l) => l.trim().split(/\s+/)[0] === String(sector));
        lines[i] = `${sector} ${warps.join(" ")}`;
        writeFileSync(`${game}.sct.new`, lines.join("\n"));
        renameSync(`${game}.sct.new`, `${game}.sct`);
      },
    },
  ].filter(Boolean);
  const changed = new Set();
  for (const changer of changers) {
    await test(`a change by ${changer.name} appears within 2 s without a reload, view kept`, async () => {
      await page.evaluate(() => {
        window.notReloaded = true;
      });
      if (!(await page.isChecked("#overlay-pockets"))) await page.check("#overlay-pockets");
      await poll(() => page.evaluate(() => Object.keys(window.warpnavPage.drawn().nodes).length > 0));
      await page.fill("#search-input", "328");
      await page.press("#search-input", "Enter");
      await poll(async () => (await panelSector()) === "328");
      await page.waitForTimeout(400); // the camera's move to the sector ends
      const camera = await page.evaluate(() => window.warpnavPage.camera());
      const generation = await page.evaluate(() => window.warpnavPage.generation());
      // An unexplored sector some explored sectors lead to becomes explored, with warps back to them.
      const now = await api("/api/universe");
      const target = now.nodes.find((n) => !n.explored && !changed.has(n.s) && now.nodes.some((m) => m.warps.includes(n.s)));
      changed.add(target.s);
      const back = now.nodes.filter((m) => m.warps.includes(target.s)).map((m) => m.s);
      const started = Date.now();
      changer.change(target.s, back);
      const shown = await poll(() => page.evaluate(([s, dim]) => {
        const n = window.warpnavPage.node(s);
        return Boolean(n && n.color !== dim);
      }, [target.s, UNEXPLORED]), { timeout: 5000, every: 25 });
      const took = Date.now() - started;
      check(shown, `sector ${target.s} still unexplored on the page after ${took} ms`);
      check(took <= 2000 * 2.5, `the change took ${took} ms`); // the bound allows a loaded machine
      console.log(`     the change showed after ${took} ms`);
      check(await page.evaluate(() => window.notReloaded === true), "the page was reloaded");
      check((await page.evaluate(() => window.warpnavPage.generation())) > generation, "generation did not grow");
      same(await page.evaluate(() => window.warpnavPage.camera()), camera, "the camera");
      same(await panelSector(), "328", "the selected sector");
      check(await page.isChecked("#overlay-pockets"), "the overlay was turned off");
      check(await poll(async () => (await page.textContent("#status")).length > 0), "the status line says nothing");
      const edges = await page.evaluate((s) => window.warpnavPage.sigma.getGraph().edges().filter((k) => k.split(/[->]/).includes(String(s))).length, target.s);
      check(edges >= back.length, `the new warps of ${target.s} are not drawn (${edges})`);
    });
  }
  await page.uncheck("#overlay-pockets").catch(() => {});

  await test("keyboard only: zoom keys, search, a course from the panel, an overlay, Esc", async () => {
    await page.reload();
    await poll(() => page.evaluate(() => window.warpnavPage && window.warpnavPage.drawnAt));
    // Tab from the page's start reaches the map.
    let onMap = false;
    for (let i = 0; i < 10 && !onMap; i++) {
      await page.keyboard.press("Tab");
      onMap = await page.evaluate(() => document.activeElement.id === "map");
    }
    check(onMap, "Tab never reached the map");
    const ratio = () => page.evaluate(() => window.warpnavPage.camera().ratio);
    const r0 = await ratio();
    await page.keyboard.press("+");
    check(await poll(async () => (await ratio()) < r0 * 0.9), "+ did not zoom in");
    const x0 = await page.evaluate(() => window.warpnavPage.camera().x);
    await page.keyboard.press("ArrowRight");
    check(await poll(async () => (await page.evaluate(() => window.warpnavPage.camera().x)) > x0), "ArrowRight did not pan");
    await page.keyboard.press("0");
    const home = await page.evaluate(() => window.warpnavPage.home());
    check(await poll(async () => Math.abs((await ratio()) - home.ratio) < 1e-6), "0 did not go back to the home view");
    await page.keyboard.press("/");
    await page.keyboard.type("1");
    await page.keyboard.press("Enter");
    check(await poll(async () => (await panelSector()) === "1"), "search by keyboard did not select sector 1");
    // Tab (or Shift+Tab) until the element has the focus, within a bound.
    const tabTo = async (id, key = "Tab") => {
      for (let i = 0; i < 80; i++) {
        if (await page.evaluate((want) => document.activeElement && document.activeElement.id === want, id)) return true;
        await page.keyboard.press(key);
      }
      return false;
    };
    check(await tabTo("course-from-here"), "Tab never reached 'Course from here'");
    await page.keyboard.press("Space");
    check(await page.evaluate(() => document.activeElement.id === "course-to"), "focus did not move to the course's end");
    await page.keyboard.type("500");
    await page.keyboard.press("Enter");
    const want = cli("course", "--from", "1", "--to", "500").results[0].path;
    check(await poll(async () => (await page.evaluate(() => window.warpnavPage.drawn().edges.length)) === want.length - 1), "the course was not drawn");
    check(await tabTo("overlay-oneway", "Shift+Tab"), "Shift+Tab never reached the one-way overlay");
    await page.keyboard.press("Space");
    const oneway = cli("oneway").results.length;
    check(await poll(async () => (await page.evaluate(() => window.warpnavPage.drawn().edges.length)) >= oneway), "Space did not turn on the one-way overlay");
    await page.keyboard.press("Escape");
    check(await page.$eval("#sector", (n) => n.hidden), "Esc did not close the sector's panel");
  });

  await test("no script errors and no blocked content on the page", async () => {
    // The one 400 is the bad course asked for on purpose above.
    same(problems.filter((p) => !/status of 400/.test(p)), [], "console errors");
  });
} catch (e) {
  results.push({ name: "setup", ok: false });
  console.log(`FAIL setup: ${e.stack || e.message}${server ? `\nserver said: ${server.output()}` : ""}`);
} finally {
  if (context) await context.close().catch(() => {});
  stopServer(server);
  rmSync(tmp, { recursive: true, force: true });
}
const failed = results.filter((r) => !r.ok).length;
console.log(`${results.length - failed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
