// The look-development page in a real browser: Debian's Chromium, headless,
// driven by Playwright, against napsheen-preview --serve. One page is driven
// through the steps in order, as an artist would.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import path from "node:path";
import os from "node:os";
import { execFileSync } from "node:child_process";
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
  // The page refines every image by default; these tests compare each image
  // with a render of one pass, so refinement is off unless a test turns it on.
  await context.addInitScript(() => {
    if (localStorage.getItem("napsheen-refine-to") === null) localStorage.setItem("napsheen-refine-to", "off");
  });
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
async function fullImageOf(look, on = page) {
  await on.waitForFunction((wanted) => {
    const img = document.getElementById("current");
    return img.dataset.quality === "full" && img.dataset.look === wanted && img.complete && img.naturalWidth > 0;
  }, look, { timeout: 30000 });
}

// The PNG the page shows, decoded.
async function shownImage(id = "current", on = page) {
  const bytes = await on.evaluate(async (which) => {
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
  const values = [0.25, 0.35, 0.45, 0.5, 0.6]; // none the preset's own, which the address leaves out
  for (const value of values) await drag("retro-spread", value);
  const last = `retro-spread=0.6&${start}`;
  await fullImageOf(last);
  const shown = await page.evaluate(() => window.shownLooks);
  const order = shown.map((look) => values.findIndex((v) => look.startsWith(`retro-spread=${v}&`)));
  assert.ok(order.every((index, i) => i === 0 || index >= order[i - 1]), `looks shown out of order: ${shown}`);
  assert.ok(samePixels(await shownImage(), commandLinePng(flagsOf(last))));
});

// Waits until the address holds this look (Back, Forward, Undo and Redo are asynchronous).
async function lookIs(look) {
  await page.waitForFunction((wanted) => location.hash.slice(1) === wanted, look);
}

test("a preset is asked first when the look has edits: cancel, keep them, or take the preset's", async () => {
  const from = await currentLook();
  assert.equal(from, `retro-spread=0.6&${start}`);
  const cases = [
    ["cancel", from, "default"],
    ["keep", `preset=velvet&retro-spread=0.6&${start}`, "velvet"],
    ["discard", `preset=velvet&${start}`, "velvet"],
  ];
  for (const [answer, look, preset] of cases) {
    await page.locator("#control-preset").selectOption("velvet");
    const dialog = page.locator("#preset-dialog");
    await dialog.waitFor({ state: "visible" });
    assert.match(await dialog.textContent(), /You changed Retro spread on default\. Keep this edit on velvet/);
    await page.locator(`#preset-${answer}`).click();
    assert.equal(await currentLook(), look, answer);
    assert.equal(await page.locator("#control-preset").inputValue(), preset, answer);
    assert.equal(await page.locator("#control-retro-spread").inputValue(),
      answer === "discard" ? schema.presets.find((p) => p.name === "velvet").values["retro-spread"] : "0.6", answer);
    if (answer === "keep") {
      await fullImageOf(look);
      assert.ok(samePixels(await shownImage(), commandLinePng(flagsOf(look))));
      await page.locator("#undo").click();
      await lookIs(from);
    }
  }
  const look = `preset=velvet&${start}`;
  await fullImageOf(look);
  const velvet = schema.presets.find((p) => p.name === "velvet").values;
  const fields = page.locator('.control[data-key="diffuse-color"] input[type=number]');
  assert.deepEqual(await Promise.all([0, 1, 2].map((i) => fields.nth(i).inputValue())),
    velvet["diffuse-color"].split(","));
  assert.ok(samePixels(await shownImage(), commandLinePng(flagsOf(look))));

  // Without edits there is nothing to lose, and nothing is asked.
  await page.locator("#control-preset").selectOption("satin");
  await lookIs(`preset=satin&${start}`);
  assert.equal(await page.locator("#preset-dialog").isVisible(), false);
  await page.locator("#undo").click();
  await lookIs(look);
});

test("undo, redo, Back and Forward walk through the looks; a drag is one step", async () => {
  const first = await currentLook();
  // A drag: input events, then the change of the release.
  await page.locator("#control-retro-weight").evaluate((range) => {
    for (const value of ["0.5", "0.7", "0.83"]) {
      range.value = value;
      range.dispatchEvent(new Event("input", { bubbles: true }));
    }
    range.dispatchEvent(new Event("change", { bubbles: true }));
  });
  const dragged = `preset=velvet&retro-weight=0.83&${start}`;
  await lookIs(dragged);
  await typeInto("horizon-exponent", "3.3");
  const typed = `preset=velvet&retro-weight=0.83&horizon-exponent=3.3&${start}`;
  await lookIs(typed);
  const velvetWeight = schema.presets.find((p) => p.name === "velvet").values["retro-weight"];

  // Each step: how it is taken, the look it leads to, retro-weight's value there.
  const steps = [
    [() => page.locator("#undo").click(), dragged, "0.83"],
    [() => page.locator("#undo").click(), first, velvetWeight],
    [() => page.locator("#redo").click(), dragged, "0.83"],
    [() => page.keyboard.press("Control+Shift+Z"), typed, "0.83"],
    [() => page.keyboard.press("Control+Z"), dragged, "0.83"],
    [() => page.goBack(), first, velvetWeight],
    [() => page.goForward(), dragged, "0.83"],
  ];
  for (const [take, look, weight] of steps) {
    await page.locator("h1").click(); // the keys are the page's, not a field's
    await take();
    await lookIs(look);
    assert.equal(await page.locator("#control-retro-weight").inputValue(), weight, look);
  }
  await fullImageOf(dragged);
  assert.ok(samePixels(await shownImage(), commandLinePng(flagsOf(dragged))), "the image after Forward is not its look's");
  assert.equal(await page.locator("#redo").isEnabled(), true);
  assert.equal(await page.locator("#undo").isEnabled(), true);

  // A new edit after going back ends the steps that came after.
  await typeInto("retro-spread", "0.437");
  const last = `preset=velvet&retro-weight=0.83&retro-spread=0.437&${start}`;
  await lookIs(last);
  assert.equal(await page.locator("#redo").isEnabled(), false);
  await fullImageOf(last);

  // A reload keeps the steps.
  await page.reload();
  await fullImageOf(last);
  assert.equal(await page.locator("#undo").isEnabled(), true);
  assert.equal(await page.locator("#redo").isEnabled(), false);
  await page.locator("#undo").click();
  await lookIs(dragged);
  await page.locator("#redo").click();
  await lookIs(last);
  await fullImageOf(last);
});

test("picking a colour is one step, however many colours it passes", async () => {
  const before = await currentLook();
  await page.locator("#control-sheen-color").evaluate((picker) => {
    for (const hex of ["#204080", "#305090", "#4060a0"]) {
      picker.value = hex;
      picker.dispatchEvent(new Event("input", { bubbles: true }));
    }
    picker.dispatchEvent(new Event("change", { bubbles: true }));
  });
  await page.waitForFunction((was) => location.hash.slice(1) !== was, before);
  // The last colour picked, as linear channels: only its blue is above 0.3 (#a0 is 0.35 linear).
  const [r, g, b] = (await currentLook()).match(/sheen-color=([^&]+)/)[1].split(",").map(Number);
  assert.ok(r < g && g < b && b > 0.3, `sheen-color ${r},${g},${b}`);
  await page.locator("#undo").click();
  await lookIs(before);
  await fullImageOf(before);
});

test("several pins: each beside the current look, compared with a split, opened again or unpinned", async () => {
  const firstPin = await currentLook();
  await page.locator("#pin").click();
  assert.equal(await page.locator("#compare-mode").inputValue(), "side");
  await drag("retro-weight", 0.9);
  const secondPin = firstPin.replace("retro-weight=0.83", "retro-weight=0.9");
  await fullImageOf(secondPin);
  await page.locator("#pin").click();
  await drag("retro-weight", 0.61);
  const look = firstPin.replace("retro-weight=0.83", "retro-weight=0.61");
  await fullImageOf(look);

  for (const [id, pinned, weight] of [["pin-1", firstPin, "0.83"], ["pin-2", secondPin, "0.9"]]) {
    assert.equal(await page.locator(`#${id}`).getAttribute("data-look"), pinned);
    assert.ok(await page.locator(`#${id}`).isVisible(), `${id} is not shown`);
    assert.ok(samePixels(await shownImage(id), commandLinePng(flagsOf(pinned))), `${id} is not its look's image`);
    assert.match(await page.locator(`figure:has(#${id}) figcaption`).textContent(),
      new RegExp(`^${id.replace("-", " ")}: velvet with Retro weight ${weight}, Retro spread 0.437; stage: `));
  }
  assert.ok(await page.locator("#current").isVisible());
  assert.ok(!samePixels(await shownImage("pin-1"), await shownImage("current")));

  await page.locator("#compare-mode").selectOption("split");
  assert.ok(await page.locator("#split-frame").isVisible());
  assert.ok(!(await page.locator("#current").isVisible()));
  assert.equal(await page.locator("#split-pin option").count(), 2);
  assert.equal(await page.locator("#split-pinned").getAttribute("data-look"), secondPin, "the newest pin is not compared");
  await page.locator("#split-pin").selectOption("1");
  assert.equal(await page.locator("#split-pinned").getAttribute("data-look"), firstPin);
  await page.locator("#split-position").fill("30");
  assert.match(await page.locator("#split-pinned").evaluate((e) => e.style.clipPath), /inset\(0(px)? 70% 0(px)? 0(px)?\)/);
  assert.equal(await page.locator("#split-current").getAttribute("data-look"), look);
  await page.locator("#compare-mode").selectOption("side");

  await page.getByRole("button", { name: "Unpin pinned look 2" }).click();
  assert.equal(await page.locator("#pin-2").count(), 0);
  assert.equal(await page.locator("#split-pin option").count(), 1);
  await page.getByRole("button", { name: "Open pinned look 1" }).click();
  await lookIs(firstPin);
  assert.equal(await page.locator("#control-retro-weight").inputValue(), "0.83");
  await fullImageOf(firstPin);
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

  // Each download is named after the look and holds the image shown, or its instance.
  assert.equal(look, `preset=velvet&retro-weight=0.83&retro-spread=0.437&${start}`);
  const downloads = [
    ["#export-png", "velvet_retro-weight-0.83_retro-spread-0.437_size-96_spp-4.png",
      async (bytes) => assert.ok(samePixels(decodePng(bytes), await shownImage()))],
    ["#export-exr", "velvet_retro-weight-0.83_retro-spread-0.437_size-96_spp-4.exr",
      (bytes) => assert.deepEqual([...bytes.subarray(0, 4)], [0x76, 0x2f, 0x31, 0x01])],
    ["#export-mi", "velvet_retro-weight-0.83_retro-spread-0.437.mi",
      (bytes) => assert.equal(bytes.toString("utf8"), text)],
  ];
  for (const [link, name, check] of downloads) {
    const [download] = await Promise.all([page.waitForEvent("download"), page.locator(link).click()]);
    assert.equal(download.suggestedFilename(), name);
    await check(readFileSync(await download.path()));
  }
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
  assert.equal(await page.locator("#mi-text").getAttribute("data-look"), look);
  assert.match(await page.locator("#current-caption").textContent(), /^last good look: velvet with /);

  await typeInto("retro-spread", "0.55");
  await fullImageOf(look.replace("retro-spread=0.437", "retro-spread=0.55"));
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

test("an emptied field is refused in the page, naming it, and nothing is sent", async () => {
  const look = await currentLook();
  const sent = [];
  const listen = (request) => { if (request.url().includes("/api/render")) sent.push(request.url()); };
  page.on("request", listen);
  const cases = [
    // the field, its control's key, the message beside it
    ['.control[data-key="retro-spread"] input[type=number]', "retro-spread", "Retro spread: the field is empty; give a number"],
    ['.control[data-key="diffuse-color"] input[aria-label="Diffuse color green"]', "diffuse-color",
      "Diffuse color: the field is empty; give a number"],
    ["#control-spp", "spp", "Camera samples per pixel: the field is empty; give a number"],
    ["#control-key-intensity + input", "key-intensity", "Key light: Intensity: the field is empty; give a number"],
  ];
  for (const [field, key, message] of cases) {
    const before = await page.locator(field).inputValue();
    await page.locator(field).fill("");
    await page.locator(field).press("Enter");
    assert.equal(await page.locator(`#error-${key}`).textContent(), message);
    assert.equal(await currentLook(), look);
    assert.equal(await page.locator("#current").getAttribute("data-look"), look);
    await page.locator(field).fill(before);
    await page.locator(field).press("Enter");
    assert.equal(await page.locator(`#error-${key}`).textContent(), "", `${key}'s message stays after a good value`);
  }
  page.off("request", listen);
  assert.ok(sent.every((url) => !/=(&|$)/.test(new URL(url).search)), `an empty value was sent: ${sent}`);
  await fullImageOf(look);

  // A render that ends after a field was emptied leaves its message in place.
  const held = [];
  const hold = (route) => { held.push(route); };
  await page.route(/\/api\/render\?.*quality=full/, hold);
  await typeInto("retro-spread", "0.57");
  const rendering = await currentLook();
  await page.waitForFunction((wanted) => {
    const img = document.getElementById("current");
    return img.dataset.look === wanted && img.dataset.quality === "quick";
  }, rendering);
  await page.locator("#control-spp").fill("");
  await page.locator("#control-spp").press("Enter");
  await page.unroute(/\/api\/render\?.*quality=full/, hold);
  for (const route of held) await route.continue().catch(() => {}); // those the page gave up are done
  await fullImageOf(rendering);
  assert.equal(await page.locator("#error-spp").textContent(), "Camera samples per pixel: the field is empty; give a number");
  await page.locator("#control-spp").fill("4");
  await page.locator("#control-spp").press("Enter");
  assert.equal(await page.locator("#error-spp").textContent(), "");
  await typeInto("retro-spread", "0.55");
  await fullImageOf(look);
});

test("the command line's warnings about a look are shown beside their controls", async () => {
  const cases = [
    [`diffuse-color=255,0,0&${start}`, "diffuse-color",
      "--diffuse-color 255,0,0 looks like 0-255 values; colours are linear, 1 is full: 1,0,0 if that was meant"],
    [`${start}&key=off&key-angle=30`, "key-angle", "--key-angle has no effect: the key light is off"],
  ];
  for (const [look, key, warning] of cases) {
    await page.goto(`${base}#${look}`); // typed into the address bar: a step of its own
    await page.waitForFunction((wanted) => document.getElementById("warnings").dataset.look === wanted, look);
    assert.deepEqual(await page.locator("#warnings li").allTextContents(), [warning]);
    assert.equal(await page.locator(`#warning-${key}`).textContent(), warning);
    await fullImageOf(look);
  }
  await page.locator("#undo").click();
  await lookIs(cases[0][0]);
  await page.locator("#undo").click();
  const back = await currentLook();
  await page.waitForFunction((wanted) => document.getElementById("warnings").dataset.look === wanted, back);
  assert.equal(await page.locator("#warnings li").count(), 0, "a warning outlived its look");
  await fullImageOf(back);
});

test("exports are of the image shown: none while a render is under way or the image is a quick one", async () => {
  const exports = ["#export-png", "#export-exr", "#export-mi"];
  const exportsOff = async (why) => {
    for (const link of exports) assert.equal(await page.locator(link).getAttribute("aria-disabled"), "true", `${link} ${why}`);
    assert.equal(await page.locator("#copy-mi").isDisabled(), true, `Copy ${why}`);
    assert.equal(await page.locator("#pin").isDisabled(), true, `Pin ${why}`);
    assert.equal(await page.locator("#mi-text").inputValue(), "", `the instance text ${why}`);
  };
  // Full renders wait until they are let through.
  const held = [];
  const hold = (route) => { held.push(route); };
  await page.route(/\/api\/render\?.*quality=full/, hold);
  await drag("retro-weight", 0.77);
  const quick = (await currentLook());
  await page.waitForFunction((wanted) => {
    const img = document.getElementById("current");
    return img.dataset.look === wanted && img.dataset.quality === "quick";
  }, quick);
  await exportsOff("during the full render");
  assert.match(await page.locator("#current-caption").textContent(), /quick image/);

  // A refused value now: the quick image stays, said to be one, and still nothing exports.
  await typeInto("retro-spread", "-1");
  await page.locator("#error-retro-spread").waitFor({ state: "visible" });
  assert.match(await page.locator("#current-caption").textContent(), /^last good look \(quick image\): velvet with Retro weight 0\.77/);
  await exportsOff("with a quick image shown");

  await page.unroute(/\/api\/render\?.*quality=full/, hold);
  for (const route of held) await route.abort().catch(() => {});
  await page.locator("#undo").click();
  await lookIs(quick);
  await fullImageOf(quick);
  await page.waitForFunction((wanted) => document.getElementById("mi-text").dataset.look === wanted, quick);
  for (const link of exports) assert.equal(await page.locator(link).getAttribute("aria-disabled"), "false", link);
  assert.equal(await page.locator("#export-mi").getAttribute("download"),
    "velvet_retro-weight-0.77_retro-spread-0.55.mi");
});

test("every control has an accessible name of its own", async () => {
  const cdp = await context.newCDPSession(page);
  const { nodes } = await cdp.send("Accessibility.getFullAXTree");
  const roles = new Set(["slider", "spinbutton", "combobox", "checkbox", "button", "textbox", "ColorWell", "link"]);
  const named = nodes.filter((n) => !n.ignored && roles.has(n.role?.value)).map((n) => `${n.role.value} ${n.name?.value ?? ""}`);
  assert.ok(named.length > 60, `only ${named.length} controls found`);
  assert.deepEqual(named.filter((n) => /^\S+ $/.test(n)), [], "controls without a name");
  const repeated = named.filter((n, i) => named.indexOf(n) !== i);
  assert.deepEqual(repeated, [], "names shared by two controls");
  for (const name of ["slider Key light: Angle from the camera, degrees", "slider Rim light: Angle from the camera, degrees",
    "spinbutton Fill light: Intensity value", "ColorWell Key light: Colour colour"]) {
    assert.ok(named.includes(name), `no control named "${name}"`);
  }
  await cdp.detach();
});

test("the images use the room at 800 to 2560 pixels wide, and zoom to whole image pixels", async () => {
  assert.equal(await page.locator(".pin").count(), 1); // the current look and pin 1, side by side
  await drag("retro-weight", 0.5);
  await fullImageOf(await currentLook());
  const measure = () => page.evaluate(() => {
    const box = (id) => document.getElementById(id).getBoundingClientRect();
    return { page: document.documentElement.scrollWidth, window: innerWidth, height: innerHeight,
      current: box("current"), pin: box("pin-1"), natural: document.getElementById("current").naturalWidth,
      ratio: devicePixelRatio };
  });
  // At each width: no sideways scrolling, both images in the window's height, and bigger than the
  // 215 pixels an 800-pixel window gave them.
  const widths = [[800, 900], [1280, 900], [1920, 1080], [2560, 1440]];
  for (const [width, height] of widths) {
    await page.setViewportSize({ width, height });
    const m = await measure();
    assert.ok(m.page <= m.window, `${width}: the page scrolls sideways (${m.page})`);
    for (const which of ["current", "pin"]) {
      assert.ok(m[which].width >= 400, `${width}: the ${which} image is ${m[which].width} pixels wide`);
      assert.ok(m[which].height <= m.height, `${width}: the ${which} image is taller than the window`);
    }
    await page.screenshot({ path: path.join(process.env.NAPSHEEN_PAGE_SHOTS || work, `page-${width}.png`) });
  }
  const shown = (await measure()).current.width;
  for (const [zoom, scale] of [["1", 1], ["2", 2], ["4", 4]]) {
    await page.locator("#zoom").selectOption(zoom);
    const m = await measure();
    assert.equal(m.current.width * m.ratio, m.natural * scale, `zoom ${zoom}`);
    assert.equal(m.pin.width * m.ratio, m.natural * scale, `zoom ${zoom} of the pin`);
  }
  await page.locator("#zoom").selectOption("fit");
  assert.equal((await measure()).current.width, shown);
  await page.setViewportSize({ width: 1280, height: 900 });
});

test("the pixel probe shows the linear values of the EXR the command line writes for the look", async () => {
  const look = await currentLook();
  await fullImageOf(look);
  const folder = mkdtempSync(path.join(work, "probe-"));
  const exr = path.join(folder, "look.exr");
  execFileSync(process.env.NAPSHEEN_PREVIEW, [...flagsOf(look), "--quiet", "-o", exr]);
  // Pixels of the 96-pixel image, pointed at their centres: the cloth, the floor, corners.
  for (const [px, py] of [[48, 48], [19, 81], [0, 0], [95, 57]]) {
    const box = await page.locator("#current").boundingBox();
    const scale = box.width / 96;
    await page.mouse.move(box.x + (px + 0.5) * scale, box.y + (py + 0.5) * scale);
    await page.waitForFunction((wanted) => document.getElementById("probe").dataset.pixel === wanted, `${px},${py}`);
    const { pixel, rgb, shownLook } = await page.locator("#probe").evaluate((p) =>
      ({ pixel: p.dataset.pixel, rgb: p.dataset.rgb.split(",").map(Number), shownLook: p.dataset.look }));
    assert.equal(shownLook, look);
    const [x, y] = [px, py];
    const expected = execFileSync(process.env.NAPSHEEN_EXR_PIXELS, [exr, pixel], { encoding: "utf8" })
      .trim().split(" ").map((v) => Math.fround(Number(v)));
    assert.deepEqual(rgb, expected, `pixel ${pixel}`);
    assert.match(await page.locator("#probe").textContent(), new RegExp(`^x ${x}, y ${y} of velvet with .*: linear R `));
  }
  await page.mouse.move(0, 0);
  rmSync(folder, { recursive: true, force: true });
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
      range.dispatchEvent(new Event("change", { bubbles: true })); // the release
    }
    return { seen, steps };
  });
  assert.ok(drag.steps < 200, `the images of only ${new Set(drag.seen.map((s) => s.look)).size} looks came during the drag`);
  assert.ok(drag.seen.every((s) => !s.dimmed), `an image came dimmed: ${JSON.stringify(drag.seen)}`);
  const look = await currentLook();
  await fullImageOf(look);
  assert.ok(samePixels(await shownImage(), commandLinePng(flagsOf(look))), "the full image is not the command line's");
});

test("refinement adds a pass at a time up to the budget or a noise level, each step shown and captioned; an edit stops it", async () => {
  const look = await currentLook(); // 4 samples per pixel
  await fullImageOf(look);
  const asked = [];
  const listen = (request) => {
    const url = new URL(request.url());
    if (url.pathname === "/api/render") asked.push({ passes: Number(url.searchParams.get("passes") || 1), url: url.search });
  };
  page.on("request", listen);
  await page.evaluate(() => {
    window.captions = [];
    new MutationObserver(() => window.captions.push(document.getElementById("current-caption").textContent))
      .observe(document.getElementById("current-caption"), { childList: true, characterData: true, subtree: true });
  });
  await page.locator("#refine-to").selectOption("16");
  await page.waitForFunction(() => document.getElementById("current").dataset.samples === "16", null, { timeout: 30000 });
  await page.waitForFunction(() => /^Full quality: 16 samples per pixel in 4 passes/.test(document.getElementById("status").textContent));
  const counts = (await page.evaluate(() => window.captions))
    .map((text) => text.match(/\((\d+) samples per pixel/)).filter(Boolean).map((m) => Number(m[1]));
  assert.deepEqual([...new Set(counts)], [4, 8, 12, 16], "the caption's samples did not grow a pass at a time");
  assert.match(await page.locator("#current-caption").textContent(), /\(16 samples per pixel in 4 passes, noise \d+\.\d %\)$/);
  // The budget met, no further pass is asked for.
  assert.deepEqual(asked.map((a) => a.passes), [2, 3, 4]);
  // The image of 4 passes is the command line's, and so are its exports.
  assert.ok(samePixels(await shownImage(), commandLinePng([...flagsOf(look), "--passes=4"])), "the refined image is not --passes 4's");
  assert.match(await page.locator("#export-exr").getAttribute("href"), /&passes=4$/);
  assert.match(await page.locator("#export-png").getAttribute("download"), /_passes-4\.png$/);
  assert.match(await page.locator("#export-of").textContent(), /16 samples per pixel in 4 passes, noise [\d.]+ % \(--passes 4\)$/);
  const noises = [...new Set((await page.evaluate(() => window.captions))
    .map((text) => text.match(/noise ([\d.]+) %/)).filter(Boolean).map((m) => Number(m[1])))];
  assert.ok(noises.length >= 3 && noises.every((n, i) => i === 0 || n < noises[i - 1]), `the noise did not drop: ${noises}`);

  // A higher budget goes on from there; an edit mid-refinement stops it at once.
  asked.length = 0;
  await page.locator("#refine-to").selectOption("64");
  await page.waitForFunction(() => Number(document.getElementById("current").dataset.passes) >= 6, null, { timeout: 30000 });
  assert.equal(asked[0].passes, 5, "the refinement did not go on from the image shown");
  await drag("retro-weight", 0.31);
  const edited = await currentLook();
  const askedBeforeEdit = asked.length;
  await fullImageOf(edited);
  const afterEdit = asked.slice(askedBeforeEdit);
  assert.ok(afterEdit.length > 0 && afterEdit.every((a) => a.url.includes("retro-weight=0.31")),
    `the older look was still refined after the edit: ${JSON.stringify(afterEdit)}`);
  assert.equal(await page.locator("#current").getAttribute("data-look"), edited);
  // A noise level met stops the refinement before the budget, at the first image below it.
  await page.locator("#refine-to").selectOption("off");
  await page.waitForFunction(() => !/refining/.test(document.getElementById("current-caption").textContent));
  const level = noises[noises.length - 1] / 100 * 0.75;
  await page.locator("#refine-noise").evaluate((select, value) => {
    select.add(new Option("test", String(value))); // a level this small image meets in a few passes
  }, level);
  await page.locator("#refine-noise").selectOption(String(level));
  await page.locator("#refine-to").selectOption("64");
  await page.waitForFunction(() => /^Full quality: /.test(document.getElementById("status").textContent) &&
    !/refining/.test(document.getElementById("current-caption").textContent), null, { timeout: 30000 });
  const stoppedAt = await page.evaluate(() => Number(document.getElementById("current").dataset.passes));
  const shownNoise = Number((await page.locator("#current-caption").textContent()).match(/noise ([\d.]+) %/)[1]);
  assert.ok(stoppedAt < 16, "the noise level did not stop the refinement before the budget");
  assert.ok(shownNoise / 100 <= level + 0.0005, `stopped at ${shownNoise} %, above ${100 * level} %`);
  await page.locator("#refine-noise").selectOption("any");

  await page.locator("#refine-to").selectOption("off");
  page.off("request", listen);
});

// The artist's own model, environment image, texture and normal map, given to
// --serve, are what the page starts with, each offered by its file's name
// beside the stage's own; leaving one out renders as the command line does
// without it. A look names them only as given or none.
test("the files given to --serve are offered by name, and each can be left out", async () => {
  const images = path.join(process.env.NAPSHEEN_TEST_WORK, "images");
  const files = {
    mesh: path.join(process.env.NAPSHEEN_TEST_MESHES, "torus.obj"),
    environment: path.join(images, "test-environment.exr"),
    "diffuse-texture": path.join(images, "weave.png"),
    "normal-map": path.join(images, "weave-normals.exr"),
  };
  const flagsFor = (left) => Object.entries(files).filter(([key]) => !left.includes(key))
    .flatMap(([key, file]) => [`--${key}`, file]);
  const given = startServer(path.join(work, "files-server-tmp"), flagsFor([]));
  const second = await context.newPage();
  second.on("pageerror", (error) => pageErrors.push(error.message));
  try {
    await second.goto(`${await given.url}#${start}`);
    await fullImageOf(start, second);
    for (const [key, file] of Object.entries(files)) {
      assert.equal(await second.locator(`#control-${key}`).inputValue(), "given", key);
      const offered = await second.locator(`#control-${key} option`).allTextContents();
      assert.equal(offered.length, 2, key);
      assert.match(offered[0], /^none: /, key);
      assert.equal(offered[1], path.basename(file), key);
    }
    let shown = await shownImage("current", second);
    assert.ok(samePixels(shown, commandLinePng([...flagsFor([]), ...flagsOf(start)])),
      "the page's image with every file is not the command line's");

    // The model first: it has no texture coordinates, and the cloth has.
    const left = [];
    for (const key of ["mesh", "normal-map", "diffuse-texture", "environment"]) {
      await second.locator(`#control-${key}`).selectOption("none");
      left.push(key);
      const look = await second.evaluate(() => location.hash.slice(1));
      for (const out of left) assert.match(look, new RegExp(`(^|&)${out}=none(&|$)`), look);
      await fullImageOf(look, second);
      const before = shown;
      shown = await shownImage("current", second);
      assert.ok(!samePixels(shown, before), `leaving ${key} out changed nothing`);
      const rest = flagsOf(look).filter((flag) => !/=none$/.test(flag));
      assert.ok(samePixels(shown, commandLinePng([...flagsFor(left), ...rest])),
        `without ${left.join(", ")}: not the command line's image`);
    }
    const answer = await fetch(`${await given.url}api/render?quality=quick&mesh=${encodeURIComponent(files.mesh)}`);
    assert.equal(answer.status, 400, "a look named a file by its path");
  } finally {
    await second.close();
    given.child.kill("SIGTERM");
    assert.equal((await given.exited).code, 0, "the second server did not stop cleanly");
  }
});
