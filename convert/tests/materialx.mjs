// MaterialX 1.39 under Node.js: @needle-tools/materialx's WebAssembly build
// of the MaterialX libraries, loaded from the package's own files (its
// loader would fetch them from a CDN), with the shader generators.
import { createRequire } from "node:module";
import path from "node:path";
import { modules } from "./browser.mjs";

export async function loadMaterialX() {
  const bin = path.join(modules, "@needle-tools/materialx/bin");
  // The Emscripten module reads its data file with Node's fs through a global require.
  globalThis.require = createRequire(path.join(bin, "index.js"));
  globalThis.__dirname = bin;
  const { default: MaterialX } = await import(path.join(bin, "JsMaterialXGenShader.js"));
  const located = [];
  const mx = await MaterialX({
    locateFile: (file) => {
      const local = path.join(bin, file.includes(".data") ? "JsMaterialXGenShader.data.txt" : path.basename(file));
      located.push(local);
      return local;
    },
  });
  return { mx, located };
}

// The shading languages the checks generate, each with its generator and
// the stages it writes.
export const languages = [
  { name: "GLSL", generator: "GlslShaderGenerator", stages: ["vertex", "pixel"] },
  { name: "ESSL", generator: "EsslShaderGenerator", stages: ["vertex", "pixel"] },
  { name: "OSL", generator: "OslShaderGenerator", stages: ["pixel"] },
  { name: "MDL", generator: "MdlShaderGenerator", stages: ["pixel"] },
];

// One generator per language, each with the standard libraries loaded once.
export function generators(mx) {
  return languages.map((language) => {
    const generator = mx[language.generator].create();
    const context = new mx.GenContext(generator);
    const libraries = mx.loadStandardLibraries(context);
    return { ...language, generator, context, libraries };
  });
}

// The document of `text` over the standard libraries, and what validate() says.
export async function readDocument(mx, libraries, text) {
  const document = mx.createDocument();
  await mx.readFromXmlString(document, text);
  document.setDataLibrary(libraries);
  const message = {};
  const valid = document.validate(message);
  return { document, valid, message: message.message || "" };
}

// { material name: { stage: source } } for every material of the document.
export function generate(target, document) {
  const sources = {};
  for (const material of document.getMaterialNodes()) {
    const shader = target.generator.generate(material.getName(), material, target.context);
    sources[material.getName()] = Object.fromEntries(target.stages.map((stage) => [stage, shader.getSourceCode(stage)]));
  }
  return sources;
}
