// What the browser tests and the benchmark share: starting warpnav-web on a game and reading
// its address, and launching the machine's chromium through playwright-core.
import { spawn, execFileSync } from "node:child_process";
import { existsSync } from "node:fs";
import { chromium } from "playwright-core";

export function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  if (process.env.WARPNAV_CHROMIUM) return process.env.WARPNAV_CHROMIUM;
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    try {
      const found = execFileSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" }).trim();
      if (found) return found;
    } catch {
      // not on PATH; try the next name
    }
  }
  return existsSync("/usr/bin/chromium") ? "/usr/bin/chromium" : null;
}

export async function launchBrowser(userDataDir) {
  const executablePath = findChromium();
  if (!executablePath) throw new Error("no chromium found: set CHROMIUM");
  // WebGL without a GPU: ANGLE over SwiftShader.
  return chromium.launchPersistentContext(userDataDir, {
    executablePath,
    headless: true,
    viewport: { width: 1280, height: 800 },
    args: ["--use-gl=angle", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist", "--disable-quic", "--no-first-run", "--disable-background-networking", "--disable-component-update", "--disable-sync"],
  });
}

// Starts the server and resolves with its address once it has printed it.
export function startServer(binary, game, env, extra = []) {
  const argv = ["--no-open", "--port", "0", ...extra, game];
  const child = spawn(binary, argv, { env, stdio: ["ignore", "pipe", "pipe"] });
  let out = "";
  let err = "";
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`warpnav-web printed no address in 60 s: ${out}${err}`)), 60000);
    const look = () => {
      const m = /(http:\/\/[^\s]+\?token=[A-Za-z0-9_-]+)/.exec(out + err);
      if (m) {
        clearTimeout(timer);
        resolve({ child, url: m[1], output: () => out + err });
      }
    };
    child.stdout.on("data", (d) => {
      out += d;
      look();
    });
    child.stderr.on("data", (d) => {
      err += d;
      look();
    });
    child.on("exit", (code) => {
      clearTimeout(timer);
      reject(new Error(`warpnav-web exited (${code}) before printing its address: ${out}${err}`));
    });
  });
}

export function stopServer(server) {
  if (server && server.child.exitCode === null) server.child.kill("SIGTERM");
}
