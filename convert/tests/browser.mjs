// Debian's Chromium, driven by Playwright, on pages served from this
// machine's files alone: every request goes through a route that answers
// from the folders below, and any other request is refused and recorded,
// so a test can assert that nothing reached the network.
import { createRequire } from "node:module";
import { existsSync, readFileSync } from "node:fs";
import path from "node:path";

export const modules = process.env.NAPSHEEN_NODE_MODULES;
if (!modules) throw new Error("NAPSHEEN_NODE_MODULES must name the installed node_modules");
const require = createRequire(path.join(modules, "index.js"));
const { chromium } = require("playwright-core");

const here = path.dirname(new URL(import.meta.url).pathname);
export const threeVersion = JSON.parse(readFileSync(path.join(modules, "three/package.json"), "utf8")).version;

// Chromium's own traffic (updates, sync, QUIC probes) is turned off.
const chromiumArgs = [
  "--no-sandbox", "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
  "--disable-background-networking", "--disable-component-update", "--disable-sync",
];

export async function launchBrowser() {
  return chromium.launch({ executablePath: process.env.NAPSHEEN_CHROMIUM || "/usr/bin/chromium", args: chromiumArgs });
}

const types = { ".html": "text/html", ".js": "text/javascript", ".mjs": "text/javascript", ".json": "application/json",
  ".glb": "model/gltf-binary", ".gltf": "model/gltf+json", ".exr": "image/x-exr" };

// The local origin's folders, and the CDN the example page names for three.js.
export const origin = "http://napsheen.test";
function localFile(url, folders) {
  const cdn = `https://cdn.jsdelivr.net/npm/three@${threeVersion}/`;
  if (url.startsWith(cdn)) return path.join(modules, "three", url.slice(cdn.length));
  if (!url.startsWith(origin + "/")) return null;
  const [top, ...rest] = new URL(url).pathname.slice(1).split("/");
  const folder = { three: path.join(modules, "three"), convert: path.join(here, "../three"), tests: here, ...folders }[top];
  if (!folder) return null;
  const file = path.resolve(folder, ...rest.map(decodeURIComponent));
  return file.startsWith(path.resolve(folder) + path.sep) ? file : null;
}

// A page whose requests are answered from `folders` ({ name: folder } under
// /name/), three.js and convert/three; `refused` collects every other URL.
export async function localPage(browser, folders = {}) {
  const page = await browser.newPage();
  const refused = [];
  const errors = [];
  page.on("pageerror", (error) => errors.push(String(error)));
  page.on("console", (message) => { if (message.type() === "error") errors.push(message.text()); });
  await page.route("**/*", async (route) => {
    const url = route.request().url();
    const file = localFile(url, folders);
    if (file && existsSync(file)) {
      await route.fulfill({ status: 200, contentType: types[path.extname(file)] || "application/octet-stream",
        body: readFileSync(file) });
    } else {
      refused.push(url);
      await route.abort("blockedbyclient");
    }
  });
  return { page, refused, errors };
}
