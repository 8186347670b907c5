// What the checks and the contact sheets share under Node.js: the library's
// render of a preset's sphere by napsheen-preview, and the converter's
// predictions of it (napsheen_convert_predict).
import { execFileSync } from "node:child_process";
import { readFileSync } from "node:fs";
import path from "node:path";
import { modules } from "./browser.mjs";

// napsheen-preview's render of instance `name` of `presets`: the sphere alone
// under one distant light (napSheen's light 1, white), written to `file`;
// linear RGBA, rows from the bottom.
export async function libraryRender(preview, presets, name, light, view, file) {
  execFileSync(preview, ["--mi", presets, "--instance", name, "--shape", "sphere", "--backdrop", "none", "--sky", "0",
    "--key", "distant", "--key-angle", String(light.angle), "--key-elevation", String(light.elevation),
    "--key-intensity", "1", "--key-color", "1,1,1", "--rim", "off", "--fill", "off", "--camera-elevation", "0",
    "--fov", String(view.fov), "--distance", String(view.distance), "--size", String(view.size), "--spp", "64",
    "--quiet", "-o", file], { stdio: "pipe" });
  const { EXRLoader } = await import(path.join(modules, "three/examples/jsm/loaders/EXRLoader.js"));
  const { FloatType } = await import(path.join(modules, "three/build/three.module.js"));
  const loader = new EXRLoader();
  loader.setDataType(FloatType);
  const bytes = readFileSync(file);
  return loader.parse(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength)).data;
}

// The planes napsheen_convert_predict wrote to PREFIX.json and .bin, by name.
export function readPredictions(prefix) {
  const index = JSON.parse(readFileSync(`${prefix}.json`, "utf8"));
  const bytes = readFileSync(`${prefix}.bin`);
  const floats = new Float32Array(bytes.buffer, bytes.byteOffset, bytes.byteLength / 4);
  const planes = {};
  let at = 0;
  for (const plane of index.planes) {
    const length = index.width * index.height * plane.channels;
    planes[plane.name] = floats.subarray(at, at + length);
    at += length;
  }
  return planes;
}
