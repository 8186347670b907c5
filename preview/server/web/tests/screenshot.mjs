// The README's picture of the page: a velvet look pinned beside a retuned
// one, side by side, each captioned with what differs from the preset, the
// pixel probe on the cloth, the albedo plot and the exported instance.
// Usage: node screenshot.mjs OUTPUT.png (NAPSHEEN_PREVIEW and
// NAPSHEEN_NODE_MODULES set as for the tests)
import { mkdtempSync, rmSync } from "node:fs";
import path from "node:path";
import os from "node:os";
import { launchBrowser, startServer } from "./harness.mjs";

const output = process.argv[2];
if (!output) {
  console.error("usage: node screenshot.mjs OUTPUT.png");
  process.exit(2);
}

const temporary = mkdtempSync(path.join(os.tmpdir(), "napsheen-screenshot-"));
const server = startServer(temporary);
const browser = await launchBrowser();
try {
  const base = await server.url;
  const page = await browser.newPage({ viewport: { width: 1400, height: 980 } });
  // The full image of the look, refined as far as the page's default goes.
  const fullImage = (look) => page.waitForFunction((wanted) => {
    const img = document.getElementById("current");
    const plot = document.getElementById("albedo-plot");
    return img.dataset.quality === "full" && img.dataset.look === wanted && plot.dataset.look === wanted &&
      document.getElementById("status").textContent.startsWith("Full quality:");
  }, look, { timeout: 120000 });

  const pinned = "preset=velvet&size=400";
  await page.goto(`${base}#${pinned}`);
  await fullImage(pinned);
  await page.locator("#pin").click();
  await page.locator("#control-retro-weight").fill("0.7");
  await page.locator("#control-horizon-exponent").fill("2");
  await fullImage("preset=velvet&retro-weight=0.7&horizon-exponent=2&size=400");
  const box = await page.locator("#current").boundingBox();
  await page.mouse.move(box.x + box.width * 0.45, box.y + box.height * 0.5);
  await page.waitForFunction(() => document.getElementById("probe").dataset.rgb !== undefined, null, { timeout: 60000 });
  await page.screenshot({ path: output });
  console.log(output);
} finally {
  await browser.close();
  server.child.kill("SIGTERM");
  await server.exited;
  rmSync(temporary, { recursive: true, force: true });
}
