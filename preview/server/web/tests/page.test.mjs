// The look-development page in a real browser: Debian's Chromium, headless,
// driven by Playwright, against napsheen-preview --serve. One page is driven
// through the steps in order, as an artist would.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { mkdtempSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import path from "node:path";
import os from "node:os";
import {
  launchBrowser, startServer, flagsOf, decodePng, samePixels, commandLinePng, commandLineText,
} from "./harness.mjs";

const work = mkdtempSync(path.join(process.env.NAPSHEEN_TEST_WORK || os.tmpdir(), "page-"));
const serverTemporary = path.join(work, "server-tmp");
let server, browser, context, page, base, schema;
const pageErrors = [];

// A small image keeps each render short.
const start = "size=96&spp=4";

before(async () => {
  server = startServer(serverTemporary);
  base = await server.url;
  browser = await launchBrowser();
  context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
  await context.grantPermissions(["clipboard-read", "clipboard-write"], { origin: base.replace(/\/$/, "") });
  page = await context.newPage();
  schema = await (await fetch(`${base}api/schema`)).json();
  page.on("pageerror", (error) => pageErrors.push(error.message));
});

after(async () => {
  try {
    if (browser) await browser.close();
  } finally {
    if (server) server.child.kill("SIGTERM");
  }
  const { code } = server ? await server.exited : { code: 0 };
  const left = server ? readdirSync(serverTemporary) : [];
  rmSync(work, { recursive: true, force: true });
  assert.deepEqual(pageErrors, [], "the page threw");
  assert.equal(code, 0, "the server did not stop cleanly");
  assert.deepEqual(left, [], "the server left files behind");
});

function currentLook() {
  return page.evaluate(() => location.hash.slice(1));
}

// Waits for the full-quality image of this look.
async function fullImageOf(look) {
  await page.waitForFunction((wanted) => {
    const img = document.getElementById("current");
    return img.dataset.quality === "full" && img.dataset.look === wanted && img.complete && img.naturalWidth > 0;
  }, look, { timeout: 30000 });
}

// The PNG the page shows, decoded.
async function shownImage(id = "current") {
  const bytes = await page.evaluate(async (which) => {
    const response = await fetch(document.getElementById(which).src);
    return Array.from(new Uint8Array(await response.arrayBuffer()));
  }, id);
  return decodePng(bytes);
}

// Sets a slider's value as dragging it does (an input event per value).
async function drag(key, value) {
  await page.locator(`#control-${key}`).fill(String(value));
}

async function typeInto(key, value) {
  const field = page.locator(`.control[data-key="${key}"] input[type=number]`);
  await field.fill(String(value));
  await field.press("Enter");
}

test("the page loads with a control for every parameter of the declaration", async () => {
  await page.goto(`${base}#${start}`);
  await fullImageOf(start);
  const material = schema.groups.find((g) => g.name === "Material").controls;
  for (const name of ["ambient_scale", "ambient_color", "diffuse_color", "retro_weight", "horizon_exponent",
    "sheen_color", "retro_spread", "light_mode"]) {
    const control = material.find((c) => c.name === name);
    assert.ok(control, `${name} has no control`);
    assert.equal(await page.locator(`#control-${control.key}`).count(), 1, `${name} is not on the page`);
  }
  assert.equal(await page.locator('label[for="control-retro-spread"]').textContent(), "Retro spread");
  assert.equal(await page.locator("#control-retro-spread").getAttribute("min"), "0.05");
  assert.equal(await page.locator("#control-retro-spread").inputValue(),
    material.find((c) => c.key === "retro-spread").default);
  assert.deepEqual(await page.locator("#control-light-mode option").allTextContents(),
    ["As listed", "Inclusive", "Exclusive"]);
  assert.equal(await page.locator('.control[data-key="diffuse-color"] input[type=number]').count(), 3);
  assert.equal(await page.locator("#control-diffuse-color").getAttribute("type"), "color");
  assert.deepEqual(samePixels(await shownImage(), commandLinePng(flagsOf(start))), true);
});

test("moving a slider shows a quick image, then the full one, equal to the command line's", async () => {
  const before = await shownImage();
  const answers = [];
  const listen = (response) => {
    const url = new URL(response.url());
    if (url.pathname === "/api/render" && response.status() === 200) answers.push(url.searchParams.get("quality"));
  };
  page.on("response", listen);
  await drag("retro-spread", 0.8);
  const look = `retro-spread=0.8&${start}`;
  assert.equal(await currentLook(), look);
  await fullImageOf(look);
  page.off("response", listen);
  assert.deepEqual(answers, ["quick", "full"]);

  const after = await shownImage();
  assert.ok(!samePixels(before, after), "the image did not change");
  assert.ok(samePixels(after, commandLinePng(flagsOf(look))), "the page's image is not the command line's");
});

test("a newer edit wins: no older look is shown after a newer one", async () => {
  await page.evaluate(() => {
    window.shownLooks = [];
    new MutationObserver(() => window.shownLooks.push(document.getElementById("current").dataset.look))
      .observe(document.getElementById("current"), { attributes: true, attributeFilter: ["data-look"] });
  });
  const values = [0.25, 0.3, 0.45, 0.5, 0.6];
  for (const value of values) await drag("retro-spread", value);
  const last = `retro-spread=0.6&${start}`;
  await fullImageOf(last);
  const shown = await page.evaluate(() => window.shownLooks);
  const order = shown.map((look) => values.findIndex((v) => look.startsWith(`retro-spread=${v}&`)));
  assert.ok(order.every((index, i) => i === 0 || index >= order[i - 1]), `looks shown out of order: ${shown}`);
  assert.ok(samePixels(await shownImage(), commandLinePng(flagsOf(last))));
});

// The slider moves again as soon as the page has asked for an image since
// its last move, so every move comes while a render is out, until images of
// three of its looks have come (or 200 moves). A page that dropped the
// render out for each move would show nothing until the drag ended. Between
// two moves, the full image of a look may come too.
test("a drag streams images while the slider moves, then the full image of where it stopped", async () => {
  const drag = await page.evaluate(async () => {
    const range = document.getElementById("control-retro-weight");
    const current = document.getElementById("current");
    const figure = document.getElementById("current-figure");
    const seen = [];
    const observer = new MutationObserver(() => {
      seen.push({ look: current.dataset.look, dimmed: figure.classList.contains("outdated") });
    });
    observer.observe(current, { attributes: true, attributeFilter: ["data-look"] });
    const pageFetch = window.fetch;
    let asked = 0;
    window.fetch = (resource, options) => {
      if (String(resource).startsWith("/api/render")) asked += 1;
      return pageFetch(resource, options);
    };
    const looks = () => new Set(seen.map((s) => s.look)).size;
    let steps = 0;
    try {
      for (; steps < 200 && looks() < 3; steps += 1) {
        const before = asked;
        range.value = String(0.2 + 0.003 * steps);
        range.dispatchEvent(new Event("input", { bubbles: true }));
        while (asked === before) await new Promise((resolve) => setTimeout(resolve, 2));
      }
    } finally {
      window.fetch = pageFetch;
      observer.disconnect();
    }
    return { seen, steps };
  });
  assert.ok(drag.steps < 200, `the images of only ${new Set(drag.seen.map((s) => s.look)).size} looks came during the drag`);
  assert.ok(drag.seen.every((s) => !s.dimmed), `an image came dimmed: ${JSON.stringify(drag.seen)}`);
  const look = await currentLook();
  await fullImageOf(look);
  assert.ok(samePixels(await shownImage(), commandLinePng(flagsOf(look))), "the full image is not the command line's");
});

test("a preset brings its material", async () => {
  await page.locator("#control-preset").selectOption("velvet");
  const look = `preset=velvet&${start}`;
  assert.equal(await currentLook(), look);
  await fullImageOf(look);
  const velvet = schema.presets.find((p) => p.name === "velvet").values;
  const fields = page.locator('.control[data-key="diffuse-color"] input[type=number]');
  assert.deepEqual(await Promise.all([0, 1, 2].map((i) => fields.nth(i).inputValue())),
    velvet["diffuse-color"].split(","));
  assert.equal(await page.locator("#control-retro-spread").inputValue(), velvet["retro-spread"]);
  assert.ok(samePixels(await shownImage(), commandLinePng(flagsOf(look))));
});

test("pin a look and compare it side by side and with a split", async () => {
  const pinnedLook = await currentLook();
  await page.locator("#pin").click();
  assert.equal(await page.locator("#compare-mode").inputValue(), "side");
  await drag("retro-weight", 0.9);
  const look = `preset=velvet&retro-weight=0.9&${start}`;
  await fullImageOf(look);

  assert.equal(await page.locator("#pinned").getAttribute("data-look"), pinnedLook);
  assert.ok(await page.locator("#pinned").isVisible());
  assert.ok(await page.locator("#current").isVisible());
  assert.ok(samePixels(await shownImage("pinned"), commandLinePng(flagsOf(pinnedLook))));
  assert.ok(!samePixels(await shownImage("pinned"), await shownImage("current")));

  await page.locator("#compare-mode").selectOption("split");
  assert.ok(await page.locator("#split-frame").isVisible());
  assert.ok(!(await page.locator("#current").isVisible()));
  await page.locator("#split-position").fill("30");
  assert.match(await page.locator("#split-pinned").evaluate((e) => e.style.clipPath), /inset\(0(px)? 70% 0(px)? 0(px)?\)/);
  assert.equal(await page.locator("#split-current").getAttribute("data-look"), look);
  await page.locator("#compare-mode").selectOption("side");
});

test("export: the shader instance is --print-mi's, and --mi renders it back to the same bits", async () => {
  const look = await currentLook();
  await page.waitForFunction((wanted) => document.getElementById("albedo-plot").dataset.look === wanted, look);
  const text = await page.locator("#mi-text").inputValue();
  assert.equal(text, commandLineText([...flagsOf(look), "--print-mi"]));

  await page.locator("#copy-mi").click();
  assert.equal(await page.evaluate(() => navigator.clipboard.readText()), text);

  const file = path.join(work, "exported.mi");
  writeFileSync(file, text);
  const sceneFlags = flagsOf(look).filter((flag) => /^--(size|spp)=/.test(flag));
  assert.ok(samePixels(await shownImage(), commandLinePng(["--mi", file, ...sceneFlags])),
    "the exported instance does not render to the page's image");

  const exr = await page.evaluate(async () => {
    const response = await fetch(document.getElementById("export-exr").href);
    return Array.from(new Uint8Array(await response.arrayBuffer()).slice(0, 4));
  });
  assert.deepEqual(exr, [0x76, 0x2f, 0x31, 0x01], "the EXR export is not an OpenEXR file");
  assert.equal(await page.locator("#export-png").getAttribute("href"), await page.locator("#current").getAttribute("src"));
  assert.equal(await page.locator("#albedo-plot").evaluate((img) => img.naturalWidth > 0), true);
});

test("a bad value is refused beside its control and the last good image stays", async () => {
  const look = await currentLook();
  const src = await page.locator("#current").getAttribute("src");
  await typeInto("retro-spread", "-1");
  const error = page.locator("#error-retro-spread");
  await error.waitFor({ state: "visible" });
  assert.match(await error.textContent(), /retro-spread: -1 is below the declared minimum 0$/);
  assert.match(await page.locator("#status").textContent(), /last good look/);
  assert.equal(await page.locator("#current").getAttribute("src"), src);
  assert.equal(await page.locator("#current").getAttribute("data-look"), look);
  assert.ok(await page.locator("#pin").isEnabled(), "the last good image can no longer be pinned");
  assert.equal(await page.locator("#export-png").getAttribute("aria-disabled"), "false");
  assert.equal(await page.locator("#albedo-plot").getAttribute("data-look"), look);

  await typeInto("retro-spread", "0.55");
  await fullImageOf(`${look.replace(`&${start}`, "")}&retro-spread=0.55&${start}`);
  assert.equal(await error.textContent(), "");
});

test("the address bar holds the whole look: a new tab opens the same image", async () => {
  const look = await currentLook();
  const shown = await shownImage();
  const second = await context.newPage();
  await second.goto(`${base}#${look}`);
  await second.waitForFunction((wanted) => {
    const img = document.getElementById("current");
    return img.dataset.quality === "full" && img.dataset.look === wanted && img.complete;
  }, look, { timeout: 30000 });
  assert.equal(await second.locator("#control-preset").inputValue(), "velvet");
  assert.equal(await second.locator("#control-retro-spread").inputValue(), "0.55");
  const reopened = await second.evaluate(async () => {
    const response = await fetch(document.getElementById("current").src);
    return Array.from(new Uint8Array(await response.arrayBuffer()));
  });
  assert.ok(samePixels(decodePng(reopened), shown));
  await second.close();
});
