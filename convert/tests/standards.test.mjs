// napsheen-convert's files checked with the standards' own tools: every
// glTF by Khronos's gltf-validator (no error, no warning) and read back by
// glTF-Transform; every MaterialX document validated and turned into GLSL,
// ESSL, OSL and MDL by MaterialX's own generators, and the GLSL compiled by
// glslangValidator. Each tool is shown a broken file too, so a tool that
// checks nothing would fail.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { createRequire } from "node:module";
import { mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { modules } from "./browser.mjs";
import { generate, generators, loadMaterialX, readDocument } from "./materialx.mjs";

const require = createRequire(path.join(modules, "index.js"));
const validator = require("gltf-validator");
const files = path.join(process.env.NAPSHEEN_CONVERT_WORK, "outputs/files");
const named = (extension) => readdirSync(files).filter((f) => f.endsWith(extension)).sort();
const report = (file) => JSON.parse(readFileSync(path.join(files, file.replace(/\.(gltf|glb|mtlx)$/, ".report.json")), "utf8"));

async function validate(bytes, uri) {
  const result = await validator.validateBytes(new Uint8Array(bytes), {
    uri, externalResourceFunction: () => Promise.reject(new Error("the files carry no external resource")),
  });
  return result.issues;
}

test("every glTF passes gltf-validator with no error and no warning", async () => {
  const written = [...named(".gltf"), ...named(".glb")];
  assert.equal(written.length, 20); // 6 presets and 4 edge cases, .gltf and .glb
  for (const file of written) {
    const issues = await validate(readFileSync(path.join(files, file)), file);
    assert.deepEqual([issues.numErrors, issues.numWarnings], [0, 0], `${file}: ${JSON.stringify(issues.messages)}`);
  }
});

test("gltf-validator finds the faults of a broken glTF", async () => {
  const gltf = JSON.parse(readFileSync(path.join(files, "satin.gltf"), "utf8"));
  gltf.materials[0].extensions.KHR_materials_sheen.sheenRoughnessFactor = 1.5;
  delete gltf.accessors[0].max;
  const issues = await validate(Buffer.from(JSON.stringify(gltf)), "broken.gltf");
  const codes = issues.messages.map((m) => m.code);
  assert.ok(codes.includes("VALUE_NOT_IN_RANGE"), codes.join(", "));
  assert.ok(issues.numErrors >= 2, JSON.stringify(issues.messages));
});

test("glTF-Transform reads back the values of each report", async () => {
  const { NodeIO } = require("@gltf-transform/core");
  const { KHRONOS_EXTENSIONS } = require("@gltf-transform/extensions");
  const io = new NodeIO().registerExtensions(KHRONOS_EXTENSIONS);
  const close = (a, b, what) => a.forEach((x, i) => assert.ok(Math.abs(x - b[i]) < 1e-6, `${what}: ${a} against ${b}`));
  for (const file of named(".glb")) {
    const fit = report(file).targets.gltf;
    const material = (await io.read(path.join(files, file))).getRoot().listMaterials()[0];
    const sheen = material.getExtension("KHR_materials_sheen");
    const specular = material.getExtension("KHR_materials_specular");
    close(material.getBaseColorFactor(), [...fit.base_color, 1], `${file} base colour`);
    close(sheen.getSheenColorFactor(), fit.sheen_color, `${file} sheen colour`);
    close([sheen.getSheenRoughnessFactor()], [fit.sheen_roughness], `${file} sheen roughness`);
    assert.equal(specular.getSpecularFactor(), 0, file);
    assert.equal(material.getMetallicFactor(), 0, file);
  }
  const bright = (await io.read(path.join(files, "bright_ambient.glb"))).getRoot().listMaterials()[0];
  close(bright.getEmissiveFactor(), [1, 0.48, 0.24], "bright ambient's emissive colour");
  assert.equal(bright.getExtension("KHR_materials_emissive_strength").getEmissiveStrength(), 2.5);
});

// MaterialX from its own files, then each document through each generator.
const { mx, located } = await loadMaterialX();
const targets = generators(mx);
const glsl = targets.find((t) => t.name === "GLSL");

function compileGlsl(sources, label) {
  const folder = mkdtempSync(path.join(os.tmpdir(), "napsheen-glsl-"));
  try {
    writeFileSync(path.join(folder, "shader.vert"), sources.vertex);
    writeFileSync(path.join(folder, "shader.frag"), sources.pixel);
    execFileSync(process.env.NAPSHEEN_GLSLANG, ["-l", "shader.vert", "shader.frag"], { cwd: folder, stdio: "pipe" });
  } catch (error) {
    assert.fail(`${label}: glslangValidator: ${error.stdout}${error.stderr}`);
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

test("MaterialX was loaded from the package's own files", () => {
  assert.ok(located.length > 0 && located.every((file) => file.startsWith(modules)), located.join(", "));
});

test("every .mtlx validates and generates GLSL, ESSL, OSL and MDL; the GLSL compiles",
  { skip: !process.env.NAPSHEEN_GLSLANG && "glslangValidator is missing (scripts/install-deps convert)" }, async () => {
    const documents = named(".mtlx");
    assert.equal(documents.length, 10);
    for (const file of documents) {
      const text = readFileSync(path.join(files, file), "utf8");
      for (const target of targets) {
        const { document, valid, message } = await readDocument(mx, target.libraries, text);
        assert.ok(valid, `${file}: ${message}`);
        const sources = generate(target, document);
        assert.deepEqual(Object.keys(sources).length, 3, `${file}: ${target.name}: a material per shading model`);
        for (const [material, stages] of Object.entries(sources)) {
          for (const [stage, source] of Object.entries(stages))
            assert.ok(source.length > 200, `${file}: ${material}: ${target.name} ${stage} is empty`);
          if (target === glsl) compileGlsl(stages, `${file}: ${material}`);
        }
      }
    }
  });

// What the checks accept: a document that validates and generates in every
// language. Validation alone misses a bad enum that generation refuses.
async function accepted(text) {
  for (const target of targets) {
    const { document, valid } = await readDocument(mx, target.libraries, text);
    if (!valid) return false;
    try {
      generate(target, document);
    } catch {
      return false;
    }
  }
  return true;
}

test("MaterialX and glslangValidator refuse broken documents", async () => {
  const text = readFileSync(path.join(files, "velvet.mtlx"), "utf8");
  assert.equal(await accepted(text.replace('name="fuzz_weight" type="float" value="', 'name="fuzz_weight" type="float" value="x')), false);
  const badEnum = `<?xml version="1.0"?>
<materialx version="1.39">
  <sheen_bsdf name="fuzz" type="BSDF"><input name="mode" type="string" value="charlie" /></sheen_bsdf>
  <surface name="shader" type="surfaceshader"><input name="bsdf" type="BSDF" nodename="fuzz" /></surface>
  <surfacematerial name="cloth" type="material"><input name="surfaceshader" type="surfaceshader" nodename="shader" /></surfacematerial>
</materialx>`;
  assert.equal(await accepted(badEnum), false);
  assert.equal(await accepted(badEnum.replace("charlie", "zeltner")), true);
  if (process.env.NAPSHEEN_GLSLANG) {
    const { document } = await readDocument(mx, glsl.libraries, text);
    const stages = Object.values(generate(glsl, document))[0];
    assert.throws(() => compileGlsl({ ...stages, pixel: stages.pixel.replace("void main()", "void main() { undefined_call(); }\nvoid unused()") }, "broken"));
  }
});

// A MaterialX layer darkens its base by its weight whatever its colour, so
// the weight is the sheen colour's largest channel and the colour is divided
// by it: what MaterialX reads must give back the fitted colour.
test("MaterialX reads each layer's weight and colour back as the fitted sheen", async () => {
  for (const file of named(".mtlx")) {
    const fits = report(file).targets;
    const { document } = await readDocument(mx, glsl.libraries, readFileSync(path.join(files, file), "utf8"));
    const value = (node, name) => node.getInputValue(name).getData();
    const rgb = (c) => [0, 1, 2].map((i) => c.getItem(i));
    for (const node of document.getNodes()) {
      const category = node.getCategory();
      let sheen, fit, roughness;
      if (category === "open_pbr_surface") {
        fit = fits.open_pbr;
        sheen = rgb(value(node, "fuzz_color")).map((c) => c * value(node, "fuzz_weight"));
        roughness = value(node, "fuzz_roughness");
      } else if (category === "standard_surface") {
        fit = fits.materialx_sheen;
        sheen = rgb(value(node, "sheen_color")).map((c) => c * value(node, "sheen"));
        roughness = Math.sqrt(value(node, "sheen_roughness")); // sheen_bsdf's alpha
      } else if (category === "gltf_pbr") {
        fit = fits.materialx_sheen;
        sheen = rgb(value(node, "sheen_color"));
        roughness = value(node, "sheen_roughness");
      } else {
        continue;
      }
      sheen.forEach((c, i) => assert.ok(Math.abs(c - fit.sheen_color[i]) < 2e-3 * Math.max(fit.sheen_color[i], 0.1),
        `${file}: ${category}: sheen ${sheen} against ${fit.sheen_color}`));
      assert.ok(Math.abs(roughness - fit.sheen_roughness) < 1e-3, `${file}: ${category}: roughness ${roughness}`);
    }
  }
});
