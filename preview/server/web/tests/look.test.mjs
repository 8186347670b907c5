// The page's reading of a look, without a browser: what a preset change
// keeps, what the caption and a download's name say, which fields the page
// refuses to send. A small schema of the server's form stands in for its.
import { test } from "node:test";
import assert from "node:assert/strict";
import {
  controlsOf, parseLook, lookText, withValue, withPreset, caption, fileName, fieldProblem, accessibleLabel,
} from "../look.js";

const schema = {
  groups: [
    { name: "Material", controls: [
      { key: "preset", label: "Preset", widget: "choice", default: "default" },
      { key: "diffuse-color", name: "diffuse_color", label: "Diffuse color", widget: "color", default: "0.1,0,0" },
      { key: "retro-weight", name: "retro_weight", label: "Retro weight", widget: "slider", default: "0.25" },
      { key: "retro-spread", name: "retro_spread", label: "Retro spread", widget: "slider", default: "0.4" },
    ] },
    { name: "Image", controls: [{ key: "size", label: "Size", widget: "size", default: "512" }] },
    { name: "Camera", controls: [
      { key: "distance", label: "Distance", widget: "number", default: "" },
      { key: "camera-angle", label: "Angle", widget: "slider", default: "0" },
    ] },
    { name: "Key light", controls: [{ key: "key-angle", label: "Angle", widget: "slider", default: "30" }] },
  ],
  presets: [
    { name: "default", values: { "diffuse-color": "0.1,0,0", "retro-weight": "0.25", "retro-spread": "0.4" } },
    { name: "velvet", values: { "diffuse-color": "0.2,0,0.1", "retro-weight": "0.6", "retro-spread": "0.3" } },
    { name: "satin", values: { "diffuse-color": "0.8,0.8,0.7", "retro-weight": "0.5", "retro-spread": "0.3" } },
  ],
};
const controls = controlsOf(schema);

test("a preset change keeps the artist's edits or starts from the preset, as asked", () => {
  const cases = [
    // from, preset, keep, the look after
    ["preset=velvet&retro-weight=0.5&size=96", "satin", true, "preset=satin&retro-weight=0.5&size=96"],
    ["preset=velvet&retro-weight=0.9&diffuse-color=0.9,0.2,0.2&size=96", "satin", true,
      "preset=satin&diffuse-color=0.9,0.2,0.2&retro-weight=0.9&size=96"],
    ["preset=velvet&retro-weight=0.9&diffuse-color=0.9,0.2,0.2&size=96", "satin", false, "preset=satin&size=96"],
    ["preset=satin&retro-weight=0.9", "default", true, "retro-weight=0.9"], // the default preset is not written
    ["retro-spread=0.3&key-angle=10", "velvet", true, "preset=velvet&retro-spread=0.3&key-angle=10"],
    ["retro-spread=0.3&key-angle=10", "velvet", false, "preset=velvet&key-angle=10"],
  ];
  for (const [from, preset, keep, after] of cases) {
    assert.equal(lookText(controls, withPreset(schema, controls, parseLook(from), preset, keep)), after,
      `${from} on ${preset}, keeping ${keep}`);
  }
});

test("the issue's round trip: velvet's edits survive satin and back", () => {
  let look = parseLook("preset=velvet&retro-weight=0.5&diffuse-color=0.9,0.2,0.2");
  look = withPreset(schema, controls, look, "satin", true);
  look = withPreset(schema, controls, look, "velvet", true);
  // retro-weight 0.5 is satin's own value too, and still the artist's on velvet.
  assert.equal(lookText(controls, look), "preset=velvet&diffuse-color=0.9,0.2,0.2&retro-weight=0.5");
});

test("a value that is the preset's or the default leaves the look", () => {
  const cases = [
    ["preset=velvet", "retro-weight", "0.6", "preset=velvet"],
    ["preset=velvet", "retro-weight", "0.25", "preset=velvet&retro-weight=0.25"], // the default, not velvet's
    ["retro-weight=0.9", "retro-weight", "0.25", ""],
    ["size=96", "distance", "", "size=96"],
    ["", "distance", "3", "distance=3"],
  ];
  for (const [from, key, value, after] of cases) {
    assert.equal(lookText(controls, withValue(schema, controls, parseLook(from), key, value)), after, `${from} ${key}=${value}`);
  }
});

test("the caption names the preset and what differs from it", () => {
  const cases = [
    ["", "default, as the preset"],
    ["preset=velvet", "velvet, as the preset"],
    ["preset=velvet&retro-weight=0.5&diffuse-color=0.9,0.2,0.2",
      "velvet with Diffuse color 0.9, 0.2, 0.2, Retro weight 0.5"],
    ["preset=velvet&size=96&key-angle=10&camera-angle=5",
      "velvet, as the preset; stage: Size 96, Camera: Angle 5, Key light: Angle 10"],
    ["retro-spread=0.7&distance=", "default with Retro spread 0.7; stage: Distance auto"],
  ];
  for (const [look, expected] of cases) assert.equal(caption(schema, controls, parseLook(look)), expected);
});

test("a control's accessible name is its label, with its group's name where another group shares it", () => {
  assert.equal(accessibleLabel(controls, "retro-weight"), "Retro weight");
  assert.equal(accessibleLabel(controls, "key-angle"), "Key light: Angle");
  assert.equal(accessibleLabel(controls, "camera-angle"), "Camera: Angle");
});

test("downloads are named after the look, never after the declaration", () => {
  const cases = [
    ["", "png", false, "default.png"],
    ["preset=velvet", "mi", true, "velvet.mi"],
    ["preset=velvet&retro-weight=0.5&diffuse-color=0.9,0.2,0.2&size=96", "exr", false,
      "velvet_diffuse-color-0.9-0.2-0.2_retro-weight-0.5_size-96.exr"],
    // a material's export depends on the material alone
    ["preset=velvet&retro-weight=0.5&size=96&key-angle=-10", "mi", true, "velvet_retro-weight-0.5.mi"],
    ["preset=velvet&key-angle=-10", "png", false, "velvet_key-angle--10.png"],
    ["distance=", "png", false, "default_distance-auto.png"],
  ];
  for (const [look, extension, materialOnly, expected] of cases) {
    assert.equal(fileName(schema, controls, parseLook(look), extension, materialOnly), expected);
  }
  for (const preset of schema.presets) {
    assert.notEqual(fileName(schema, controls, parseLook(`preset=${preset.name}`), "mi", true).toLowerCase(), "napsheen.mi");
  }
});

test("a long look's name is cut, and two long looks keep names of their own", () => {
  const long = (value) => parseLook(`preset=velvet&diffuse-color=${value},0.123456789,0.123456789&retro-weight=0.123456789` +
    "&retro-spread=0.123456789&size=96&key-angle=12.3456789&camera-angle=1.23456789");
  const a = fileName(schema, controls, long("0.1"), "png");
  const b = fileName(schema, controls, long("0.2"), "png");
  assert.ok(a.length <= 104, a);
  assert.match(a, /^velvet_diffuse-color-0\.1-.*_[0-9a-f]{8}\.png$/);
  assert.notEqual(a, b);
});

test("the page refuses an empty or unreadable field, naming it", () => {
  const cases = [
    ["retro-spread", "", "Retro spread: the field is empty; give a number"],
    ["retro-spread", "0.5", null],
    ["diffuse-color", "0.5,,0.2", "Diffuse color: the field is empty; give a number"],
    ["diffuse-color", "0.5,0.1,0.2", null],
    ["size", "", "Size: the field is empty; give a number"],
    ["distance", "", null], // empty: the automatic distance
    ["preset", "velvet", null],
  ];
  for (const [key, value, expected] of cases) {
    assert.equal(fieldProblem(controls.get(key), accessibleLabel(controls, key), value), expected, `${key}='${value}'`);
  }
});
