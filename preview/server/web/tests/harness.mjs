// What the page's tests and its screenshot share: the server started on a
// free port, Debian's Chromium driven by Playwright, the command line's
// renders and PNG pixels to compare.
import { spawn, execFileSync } from "node:child_process";
import { createRequire } from "node:module";
import { mkdirSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import path from "node:path";
import os from "node:os";

export const preview = process.env.NAPSHEEN_PREVIEW;
const modules = process.env.NAPSHEEN_NODE_MODULES;
if (!preview || !modules) {
  throw new Error("NAPSHEEN_PREVIEW and NAPSHEEN_NODE_MODULES must name the program and the installed node_modules");
}
const require = createRequire(path.join(modules, "index.js"));
const { chromium } = require("playwright-core");
const { PNG } = require("pngjs");

// Chromium's own traffic (updates, sync, QUIC probes) is turned off: this
// machine reaches nothing but itself.
const chromiumArgs = [
  "--no-sandbox", "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
  "--disable-background-networking", "--disable-component-update", "--disable-sync",
];

export async function launchBrowser() {
  return chromium.launch({ executablePath: process.env.NAPSHEEN_CHROMIUM || "/usr/bin/chromium", args: chromiumArgs });
}

// napsheen-preview --serve --port 0 (and these flags) with a TMPDIR of its
// own; resolves once it prints its address.
export function startServer(temporary, flags = []) {
  mkdirSync(temporary, { recursive: true });
  const child = spawn(preview, ["--serve", "--port", "0", ...flags], {
    env: { ...process.env, TMPDIR: temporary },
    stdio: ["ignore", "pipe", "inherit"],
  });
  const exited = new Promise((resolve) => child.on("exit", (code, signal) => resolve({ code, signal })));
  const url = new Promise((resolve, reject) => {
    let text = "";
    child.stdout.on("data", (chunk) => {
      text += chunk;
      const match = text.match(/http:\/\/\S+\//);
      if (match) resolve(match[0]);
    });
    child.on("exit", () => reject(new Error(`the server exited before printing its address: ${text}`)));
  });
  return { child, exited, url };
}

// The look text of the page ("a=b&c=d") as command-line flags.
export function flagsOf(look) {
  if (!look) return [];
  return look.split("&").map((part) => {
    const [key, value] = part.split("=");
    return `--${key}=${decodeURIComponent(value)}`;
  });
}

export function decodePng(bytes) {
  return PNG.sync.read(Buffer.from(bytes));
}

export function samePixels(a, b) {
  return a.width === b.width && a.height === b.height && Buffer.compare(a.data, b.data) === 0;
}

// The command line's render of these flags, as decoded PNG pixels.
export function commandLinePng(flags) {
  const folder = mkdtempSync(path.join(os.tmpdir(), "napsheen-page-test-"));
  try {
    const output = path.join(folder, "look.png");
    execFileSync(preview, [...flags, "--quiet", "-o", output], { stdio: ["ignore", "ignore", "inherit"] });
    return decodePng(readFileSync(output));
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

export function commandLineText(flags) {
  return execFileSync(preview, flags, { encoding: "utf8" });
}
