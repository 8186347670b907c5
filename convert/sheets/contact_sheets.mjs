// The converter's contact sheets: for each preset, napsheen-preview's render
// of the library beside three.js rendering the converted glTF, MaterialX's
// generated ESSL rendering the converted open_pbr_surface and three.js
// rendering the GLSL napSheen material, under the report's three lights, in
// Debian's Chromium, with the error of each measured against the library and
// the report's figure beside it.
//
//   node contact_sheets.mjs OUT_FOLDER [PRESET...]
//
// with NAPSHEEN_NODE_MODULES, NAPSHEEN_CHROMIUM, NAPSHEEN_PREVIEW,
// NAPSHEEN_CONVERT, NAPSHEEN_CONVERT_PREDICT (the converter's own
// evaluation of its models, as the checks use it) and NAPSHEEN_PRESETS (the
// presets as a scene file) set. Beside each measured error it prints the one
// the converter's models predict for the same pixels.
// Writes OUT_FOLDER/PRESET.png, each under a temporary name first, and prints
// the measured errors. MaterialX's shader takes SwiftShader tens of seconds
// to compile: this is for `make docs-images`, not the quick checks.
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, renameSync, rmSync, writeFileSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { launchBrowser, localPage, origin } from "../tests/browser.mjs";
import { loadMaterialX } from "../tests/materialx.mjs";
import { libraryRender, readPredictions } from "../tests/spheres.mjs";

const out = process.argv[2];
if (!out) throw new Error("usage: node contact_sheets.mjs OUT_FOLDER [PRESET...]");
const { NAPSHEEN_PREVIEW: preview, NAPSHEEN_CONVERT: convert, NAPSHEEN_CONVERT_PREDICT: predict,
  NAPSHEEN_PRESETS: presets } = process.env;
const view = { size: 180, fov: 10, distance: 12, subpixels: 4 };
const lights = [
  { key: "camera", label: "camera", where: "at the camera", angle: 0, elevation: 0 },
  { key: "side", label: "side", where: "90° to its left", angle: 90, elevation: 0 },
  { key: "rim", label: "rim", where: "135°, behind", angle: 135, elevation: 0 },
];
const work = mkdtempSync(path.join(os.tmpdir(), "napsheen-sheets-"));
const log = (line) => process.stderr.write(`contact sheets: ${line}\n`);

try {
  const all = [...readFileSync(presets, "utf8").matchAll(/^shader "([^"]+)" "napSheen"/gm)].map((m) => m[1]);
  const asked = process.argv.slice(3);
  const names = asked.length ? asked : all;
  for (const name of names) if (!all.includes(name)) throw new Error(`no preset ${name} (the presets: ${all.join(", ")})`);
  execFileSync(convert, [presets, "-o", path.join(work, "files"), "--formats", "glb,mtlx,report", "-q"]);

  // MaterialX's ESSL for open_pbr_surface, lit by one directional light, no environment, linear output.
  const { mx } = await loadMaterialX();
  const generator = mx.EsslShaderGenerator.create();
  const context = new mx.GenContext(generator);
  const libraries = mx.loadStandardLibraries(context);
  const rig = mx.createDocument();
  await mx.readFromXmlString(rig, '<?xml version="1.0"?><materialx version="1.39"><directional_light name="sun" type="lightshader" /></materialx>');
  const lit = mx.createDocument();
  lit.setDataLibrary(libraries);
  lit.importLibrary(rig);
  const lightType = 1;
  mx.HwShaderGenerator.bindLightShader(lit.getNode("sun").getNodeDef(), lightType, context);
  const options = context.getOptions();
  options.hwSpecularEnvironmentMethod = mx.HwSpecularEnvironmentMethod.SPECULAR_ENVIRONMENT_NONE;
  options.hwSrgbEncodeOutput = false;
  options.hwMaxActiveLightSources = 1;

  async function essl(stem) {
    // One name for every preset's node, so the pages share one compiled program.
    const text = readFileSync(path.join(work, "files", `${stem}.mtlx`), "utf8").replaceAll(`${stem}_open_pbr`, "sheet_open_pbr");
    const document = mx.createDocument();
    await mx.readFromXmlString(document, text);
    document.setDataLibrary(libraries);
    const material = document.getMaterialNodes()[0];
    const shader = generator.generate("sheet", material, context);
    const uniforms = [];
    const blocks = shader.getStage("pixel").getUniformBlocks();
    for (const [block, ports] of Object.entries(blocks)) {
      if (block === "LightData") continue;
      for (let i = 0; i < ports.size(); ++i) {
        const port = ports.get(i);
        const value = port.getValue()?.getData();
        if (value === undefined || value === null) continue;
        const type = port.getType().getName();
        uniforms.push({ name: port.getVariable(), value: type === "color3" || type === "vector3" ? [0, 1, 2].map((k) => value.getItem(k))
          : typeof value === "object" ? null : value });
      }
    }
    return { vertex: shader.getSourceCode("vertex"), pixel: shader.getSourceCode("pixel"), lightType,
      uniforms: uniforms.filter((u) => u.value !== null) };
  }

  const library = async (name, light) =>
    Array.from(await libraryRender(preview, presets, name, light, view, path.join(work, `${name}-${light.key}.exr`)));

  // The converter's predictions for the sheet's view, and the error they
  // predict over the pixels the page measures (n.v at least 0.1).
  function predictedErrors(name) {
    const prefix = path.join(work, `${name}-predicted`);
    execFileSync(predict, [presets, name, String(view.size), String(view.fov), String(view.distance),
      String(view.subpixels), prefix]);
    const planes = readPredictions(prefix);
    const errors = {};
    for (const light of lights)
      for (const target of ["gltf", "open_pbr_materialx_glsl"]) {
        const got = planes[`${target}/${light.key}`], wanted = planes[`napsheen/${light.key}`];
        let difference = 0, sum = 0;
        for (let p = 0; p < planes.view_cosine.length; ++p) {
          if (planes.view_cosine[p] < 0.1) continue;
          for (let c = 0; c < 3; ++c) {
            difference += (got[3 * p + c] - wanted[3 * p + c]) ** 2;
            sum += wanted[3 * p + c] ** 2;
          }
        }
        errors[`${target === "gltf" ? "gltf" : "open_pbr"}/${light.key}`] = Math.sqrt(difference / sum);
      }
    return errors;
  }

  const browser = await launchBrowser();
  try {
    const { page, refused, errors } = await localPage(browser, { files: path.join(work, "files"), sheets: here() });
    await page.goto(`${origin}/sheets/sheet_page.html`);
    await page.waitForFunction(() => window.ready === true);
    console.log("preset    light    column                  measured  predicted");
    for (const [i, name] of names.entries()) {
      log(`${name} (${i + 1} of ${names.length})`);
      const stem = name.replace(/[^A-Za-z0-9._-]/g, "_");
      const report = JSON.parse(readFileSync(path.join(work, "files", `${stem}.report.json`), "utf8"));
      const renders = [];
      for (const light of lights) renders.push(await library(name, light));
      const values = renders.flatMap((r) => r.filter((_, k) => k % 4 !== 3 && r[k] > 0)).sort((a, b) => a - b);
      const bright = values[Math.floor(0.995 * (values.length - 1))] || 1;
      const exposure = Math.min(16, Math.max(1, Math.round((0.8 / bright) * 2) / 2));
      const fields = Object.fromEntries(Object.entries(report.fields).filter(([f]) => f !== "light_mode" && f !== "lights")
        .map(([f, text]) => { const n = text.replace(" (default)", "").split(" ").map(Number); return [f, n.length === 1 ? n[0] : n.slice(0, 3)]; }));
      const result = await page.evaluate((input) => window.drawSheet(input), {
        view, lights, library: renders, glb: `/files/${stem}.glb`, essl: await essl(stem), fields, report, exposure,
        predicted: predictedErrors(name),
        title: `${name}: napSheen and its converted forms`,
      });
      for (const m of result.measured)
        console.log(`${name.padEnd(10)}${m.light.padEnd(9)}${m.column.padEnd(24)}${m.error.toFixed(3).padEnd(10)}${m.predicted === null ? "-" : m.predicted.toFixed(3)}`);
      const target = path.join(out, `${stem}.png`), temporary = `${target}.tmp-${process.pid}`;
      writeFileSync(temporary, Buffer.from(result.png.split(",")[1], "base64"));
      renameSync(temporary, target);
    }
    if (refused.length || errors.length) throw new Error(`the page asked for ${refused.join(", ")}; errors: ${errors.join("; ")}`);
  } finally {
    await browser.close();
  }
} finally {
  rmSync(work, { recursive: true, force: true });
}

function here() {
  return path.dirname(new URL(import.meta.url).pathname);
}
