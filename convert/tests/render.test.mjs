// three.js in Debian's Chromium (WebGL 2 on SwiftShader), read back as
// linear floats, against the converter's own evaluation and the library:
//
// - each fitted glTF, loaded by three.js's GLTFLoader, renders as the
//   converter's model of three.js's sheen predicts (relative RMS within 1 %,
//   no pixel 3 % of the peak off);
// - the GLSL napSheen material renders as napsheen-preview renders the
//   library, and so does the converter's model of napSheen (within 1.5 %,
//   no pixel 3 % of the peak off);
// - the example page runs from three.js at the pinned version.
//
// A unit sphere, 96 pixels (each the mean of 4 x 4 points over it, as the
// preview's 64 camera samples cover it), a field of view of 20 degrees, 7 units away,
// under one distant light at the camera, 90 degrees to its left or 135
// degrees round behind it. The comparisons leave out the silhouette (the
// pixels seen at less than 0.2 in cosine) and the terminator (lit at less
// than 0.1), where the renderers' tessellated spheres and pixel sampling
// decide more than the shading does.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync, readFileSync } from "node:fs";
import path from "node:path";
import { launchBrowser, localPage, origin, threeVersion } from "./browser.mjs";
import { libraryRender, readPredictions } from "./spheres.mjs";

const work = process.env.NAPSHEEN_CONVERT_WORK;
const preview = process.env.NAPSHEEN_PREVIEW;
const outputs = path.join(work, "outputs");
const renders = path.join(work, "renders");
const presets = path.join(work, "presets.mi");
const view = { size: 96, fov: 20, distance: 7, subpixels: 4 };
const lights = [{ key: "camera", angle: 0, elevation: 0 }, { key: "side", angle: 90, elevation: 0 },
  { key: "rim", angle: 135, elevation: 0 }];
const names = [...readFileSync(presets, "utf8").matchAll(/^shader "([^"]+)" "napSheen"/gm)].map((m) => m[1]);

const predictions = (name) => readPredictions(path.join(outputs, "predictions", name));
const previewRender = (name, light) =>
  libraryRender(preview, presets, name, light, view, path.join(renders, `${name}-${light.key}.exr`));

// Relative RMS difference of RGB over the compared pixels, and the largest
// difference over the largest reference value.
function compare(got, gotChannels, wanted, wantedChannels, planes, light) {
  const viewCosine = planes.view_cosine, lightCosine = planes[`light_cosine/${light.key}`];
  let difference = 0, reference = 0, largest = 0, peak = 0, pixels = 0;
  for (let p = 0; p < viewCosine.length; ++p) {
    if (viewCosine[p] < 0.2 || Math.abs(lightCosine[p]) < 0.1) continue;
    ++pixels;
    for (let c = 0; c < 3; ++c) {
      const d = got[p * gotChannels + c] - wanted[p * wantedChannels + c];
      difference += d * d;
      reference += wanted[p * wantedChannels + c] ** 2;
      largest = Math.max(largest, Math.abs(d));
      peak = Math.max(peak, Math.abs(wanted[p * wantedChannels + c]));
    }
  }
  return { rms: Math.sqrt(difference / reference), largest: largest / peak, pixels };
}

let browser, page, refused, errors;
before(async () => {
  mkdirSync(renders, { recursive: true });
  browser = await launchBrowser();
  ({ page, refused, errors } = await localPage(browser, { outputs: path.join(outputs, "files") }));
  await page.goto(`${origin}/tests/render_page.html`);
  await page.waitForFunction(() => window.ready === true);
});
after(async () => browser && browser.close());

const render = (setup) => page.evaluate((s) => window.renderSphere(s), setup);

test("three.js renders each fitted glTF as the converter's model of its sheen predicts", async () => {
  const worst = [];
  for (const name of names) {
    const planes = predictions(name);
    for (const light of lights) {
      const got = await render({ ...view, lights: [light], glb: `/outputs/${encodeURIComponent(name)}.glb` });
      const result = compare(got, 4, planes[`gltf/${light.key}`], 3, planes, light);
      worst.push({ what: `${name}/${light.key}`, ...result });
    }
  }
  console.log(`# glTF against the converter's model (relative RMS, largest): ${worst.map((w) => `${w.what} ${(100 * w.rms).toFixed(2)} % ${(100 * w.largest).toFixed(1)} %`).join(", ")}`);
  for (const w of worst) {
    assert.ok(w.pixels > 1000, `${w.what}: ${w.pixels} pixels compared`);
    assert.ok(w.rms < 0.01, `${w.what}: relative RMS ${w.rms}`);
    assert.ok(w.largest < 0.03, `${w.what}: largest difference ${w.largest} of the peak`);
  }
});

test("the GLSL napSheen material and the converter's model render as the library does", async () => {
  const measured = [];
  for (const name of names) {
    const planes = predictions(name);
    const report = JSON.parse(readFileSync(path.join(outputs, "files", `${name}.report.json`), "utf8"));
    const fields = await page.evaluate(async (r) => (await import("/convert/napsheen_material.js")).fieldsFromReport(r), report);
    for (const light of lights) {
      const library = await previewRender(name, light);
      const glsl = compare(await render({ ...view, lights: [light], fields }), 4, library, 4, planes, light);
      const model = compare(planes[`napsheen/${light.key}`], 3, library, 4, planes, light);
      measured.push({ what: `${name}/${light.key}`, glsl, model });
    }
  }
  console.log(`# against the library, GLSL material / converter's model (relative RMS, largest): ${measured.map((m) => `${m.what} ${(100 * m.glsl.rms).toFixed(2)} % ${(100 * m.glsl.largest).toFixed(1)} % / ${(100 * m.model.rms).toFixed(2)} % ${(100 * m.model.largest).toFixed(1)} %`).join(", ")}`);
  for (const { what, glsl, model } of measured) {
    assert.ok(glsl.rms < 0.015 && glsl.largest < 0.03, `${what}: the GLSL material is off the library by ${JSON.stringify(glsl)}`);
    assert.ok(model.rms < 0.015 && model.largest < 0.03, `${what}: the converter's model is off the library by ${JSON.stringify(model)}`);
  }
});

test("the material's defaults are the declaration's", async () => {
  const declared = {};
  const text = readFileSync(process.env.NAPSHEEN_DECLARATION, "utf8");
  for (const m of text.matchAll(/^\s*(?:color|scalar)\s+"(\w+)"\s+default\s+([-\d. ]+?)\s*,/gm)) {
    const numbers = m[2].trim().split(/\s+/).map(Number);
    declared[m[1]] = numbers.length === 1 ? numbers[0] : numbers.slice(0, 3);
  }
  const defaults = await page.evaluate(async () => (await import("/convert/napsheen_material.js")).napSheenDefaults);
  assert.deepEqual(defaults, declared);
});

test("the example page runs from three.js at the pinned version, and nothing reaches the network", async () => {
  const example = await localPage(browser, { outputs: path.join(outputs, "files") });
  await example.page.goto(`${origin}/convert/example.html?report=/outputs/velvet.report.json`);
  await example.page.waitForFunction(() => window.napSheenExample !== undefined);
  const drawn = await example.page.evaluate(() => {
    const { renderer, material, update } = window.napSheenExample;
    update();
    const gl = renderer.getContext();
    const pixels = new Uint8Array(4 * gl.drawingBufferWidth * gl.drawingBufferHeight);
    gl.readPixels(0, 0, gl.drawingBufferWidth, gl.drawingBufferHeight, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
    let lit = 0;
    for (let i = 0; i < pixels.length; i += 4) if (pixels[i + 2] > 60) ++lit;
    return { lit, sheen: material.fields.sheen_color, exponent: material.fields.horizon_exponent };
  });
  assert.deepEqual(drawn.sheen, [0.25, 0.35, 0.85]); // velvet's, from its report
  assert.equal(drawn.exponent, 12);
  assert.ok(drawn.lit > 1000, `${drawn.lit} bright blue pixels`);
  assert.deepEqual(example.errors, []);
  assert.deepEqual(example.refused, []);
  const html = readFileSync(path.join(path.dirname(new URL(import.meta.url).pathname), "../three/example.html"), "utf8");
  assert.ok(html.includes(`three@${threeVersion}/`), `example.html names three ${threeVersion}, the version locked`);
  await example.page.close();
});

test("no page asked for anything beyond this machine's files", () => {
  assert.deepEqual(refused, []);
  assert.deepEqual(errors, []);
});
