// A stand-in for warpnav-web while developing the page without the C++ server: serves the built
// page and the same API, answering reports with warpnav-report (env WARPNAV_REPORT) and placing
// sectors on a plain spiral. Same command line: devserver.mjs [--port P] [--no-open] GAME.
import { createServer } from "node:http";
import { readFileSync, watch } from "node:fs";
import { execFile } from "node:child_process";
import { randomBytes } from "node:crypto";
import { join, dirname, basename } from "node:path";
import { fileURLToPath } from "node:url";

const args = process.argv.slice(2);
const game = args.filter((a, i) => !a.startsWith("--") && args[i - 1] !== "--port").pop();
const portArg = args.includes("--port") ? Number(args[args.indexOf("--port") + 1]) : 8765;
const assets = process.env.WARPNAV_WEB_ASSETS || join(dirname(fileURLToPath(import.meta.url)), "..", "dist");
const report = process.env.WARPNAV_REPORT;
const token = randomBytes(12).toString("hex");
let generation = 1;
const clients = new Set();

function universe() {
  const sct = readFileSync(`${game}.sct`, "utf8").split("\n").filter((l) => l.trim());
  const prt = readFileSync(`${game}.prt`, "utf8").split("\n").filter((l) => l.trim());
  const cls = new Map();
  for (const line of prt) {
    const f = line.trim().split(/\s+/);
    if (f.length >= 7) {
      const b = [f[1], f[3], f[5]].map((v) => v.startsWith("-"));
      const key = b.map((x) => (x ? "B" : "S")).join("");
      cls.set(Number(f[0]), { BBS: 1, BSB: 2, SBB: 3, SSB: 4, SBS: 5, BSS: 6, SSS: 7, BBB: 8 }[key] || 0);
    }
  }
  const nodes = sct.map((line, i) => {
    const f = line.trim().split(/\s+/).map(Number);
    const warps = f.slice(1).filter((w) => w > 0);
    const a = i * 2.39996, r = Math.sqrt((i + 0.5) / sct.length) * 0.5;
    return { s: f[0], x: 0.5 + r * Math.cos(a), y: 0.5 + r * Math.sin(a), explored: warps.length > 0, class: cls.get(f[0]) || 0, warps };
  });
  return { game: basename(game), sectors: nodes.length, generation, nodes };
}

const types = { ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".css": "text/css" };
const server = createServer((req, res) => {
  const url = new URL(req.url, "http://x");
  if (url.searchParams.get("token") !== token && !(req.headers.cookie || "").includes(`warpnav_token=${token}`)) {
    res.writeHead(403).end("forbidden");
    return;
  }
  const json = (status, body) => res.writeHead(status, { "content-type": "application/json" }).end(JSON.stringify(body));
  if (url.pathname === "/" || url.pathname === "/app.js" || url.pathname === "/app.css") {
    const file = url.pathname === "/" ? "index.html" : url.pathname.slice(1);
    res.writeHead(200, {
      "content-type": types[file.slice(file.lastIndexOf("."))],
      "set-cookie": `warpnav_token=${token}; HttpOnly; SameSite=Strict`,
      "content-security-policy": "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self' data:; connect-src 'self'",
    });
    res.end(readFileSync(join(assets, file)));
  } else if (url.pathname === "/api/universe") {
    json(200, universe());
  } else if (url.pathname.startsWith("/api/report/")) {
    const argv = ["--format", "json", url.pathname.slice(12)];
    for (const [k, v] of url.searchParams) if (k !== "token") argv.push(`--${k}`, ...(v === "1" && ["best-order", "reverse"].includes(k) ? [] : [v]));
    argv.push(game);
    execFile(report, argv, (err, stdout, stderr) => {
      if (err) json(400, { error: stderr.trim().split("\n")[0] });
      else res.writeHead(200, { "content-type": "application/json" }).end(stdout);
    });
  } else if (url.pathname === "/api/events") {
    res.writeHead(200, { "content-type": "text/event-stream", "cache-control": "no-store" });
    res.write(`event: hello\ndata: ${JSON.stringify({ generation })}\n\n`);
    clients.add(res);
    req.on("close", () => clients.delete(res));
  } else json(404, { error: "not found" });
});
let timer = null;
watch(dirname(game), (_, name) => {
  if (!name || !name.startsWith(basename(game) + ".")) return;
  clearTimeout(timer);
  timer = setTimeout(() => {
    generation++;
    for (const c of clients) c.write(`event: universe\ndata: ${JSON.stringify({ generation, changed: `Files changed: ${name}`, sectors: [] })}\n\n`);
  }, 100);
});
server.listen(portArg, "127.0.0.1", () => console.log(`http://127.0.0.1:${server.address().port}/?token=${token}`));
