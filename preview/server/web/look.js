// A look as the page holds it: the settings it gives, by key, each with its
// value as the command line's flag takes it; every other setting keeps the
// preset's value or the default. Pure functions of a look and the server's
// schema, so the page's address, captions, file names and preset changes
// all read a look the same way.

export function controlsOf(schema) {
  const controls = new Map();
  for (const group of schema.groups) {
    for (const control of group.controls) controls.set(control.key, { ...control, group: group.name });
  }
  return controls;
}

// A material parameter's control carries its record field's name.
export function isMaterialField(control) {
  return control.name !== undefined;
}

export function presetOf(schema, look) {
  const name = look.get("preset");
  return schema.presets.find((p) => p.name === name) || schema.presets[0];
}

// The value a setting has in this look: its own, the preset's, or the default.
export function effectiveValue(schema, controls, look, key) {
  if (look.has(key)) return look.get(key);
  const fromPreset = presetOf(schema, look).values[key];
  return fromPreset !== undefined ? fromPreset : controls.get(key).default;
}

function encode(text) {
  return encodeURIComponent(text).replace(/%2C/g, ",");
}

// key=value&..., in the controls' order, so one look is always one text.
export function lookText(controls, look) {
  const parts = [];
  for (const key of controls.keys()) {
    if (look.has(key)) parts.push(`${key}=${encode(look.get(key))}`);
  }
  return parts.join("&");
}

export function parseLook(text) {
  return new Map(new URLSearchParams(text));
}

// The look with `key` set to `value`; a value that is what the look would
// have anyway (the preset's or the default) leaves the look.
export function withValue(schema, controls, look, key, value) {
  const next = new Map(look);
  next.delete(key);
  if (value !== effectiveValue(schema, controls, next, key)) next.set(key, value);
  return next;
}

// The material values the look gives on top of its preset: the artist's edits.
export function materialEdits(controls, look) {
  return [...look.keys()].filter((key) => controls.has(key) && isMaterialField(controls.get(key)));
}

// The look on another preset. With `keepEdits` the material values the artist
// set stay, even one the new preset happens to share, so that they survive a
// return to the first preset; without, the new preset's own values replace
// them. Stage and image settings always stay.
export function withPreset(schema, controls, look, preset, keepEdits) {
  const next = new Map(look);
  if (!keepEdits) for (const key of materialEdits(controls, look)) next.delete(key);
  next.delete("preset");
  if (preset !== controls.get("preset").default) next.set("preset", preset);
  return next;
}

function shownValue(value) {
  return String(value).split(",").join(", ");
}

// What the look changes, in the controls' order: the material's edits on
// its preset, and the stage's and image's settings that are not the default.
export function differences(controls, look) {
  const material = [];
  const stage = [];
  for (const [key, control] of controls) {
    if (key === "preset" || !look.has(key)) continue;
    const value = look.get(key) === "" ? "auto" : shownValue(look.get(key));
    const text = `${accessibleLabel(controls, key)} ${value}`;
    (isMaterialField(control) ? material : stage).push(text);
  }
  return { material, stage };
}

// One line naming the look: its preset, then what differs from it.
export function caption(schema, controls, look) {
  const { material, stage } = differences(controls, look);
  const parts = [material.length ? `${presetOf(schema, look).name} with ${material.join(", ")}`
    : `${presetOf(schema, look).name}, as the preset`];
  if (stage.length) parts.push(`stage: ${stage.join(", ")}`);
  return parts.join("; ");
}

// A control's name that no other control shares: the label, prefixed with
// its group's name when another group has the same label ("Key light: Intensity").
export function accessibleLabel(controls, key) {
  const control = controls.get(key);
  const shared = [...controls.values()].some((c) => c.key !== key && c.label === control.label);
  return shared ? `${control.group}: ${control.label}` : control.label;
}

// A file name for an export of the look: the preset, then each setting the
// look changes with its value; letters, digits, '.', '-' and '_' only. A
// long look is cut, with a short hash of the whole look so that two looks
// never share a name. `materialOnly` names what a material export depends on.
export function fileName(schema, controls, look, extension, materialOnly = false) {
  const words = [presetOf(schema, look).name];
  for (const key of controls.keys()) {
    if (key === "preset" || !look.has(key)) continue;
    if (materialOnly && !isMaterialField(controls.get(key))) continue;
    words.push(`${key}-${look.get(key) || "auto"}`);
  }
  let base = words.join("_").replace(/,/g, "-").replace(/[^A-Za-z0-9._-]+/g, "-").replace(/^[.-]+/, "");
  const most = 100;
  if (base.length > most) base = `${base.slice(0, most - 9)}_${hash(words.join("&"))}`;
  return `${base}.${extension}`;
}

// FNV-1a, 8 hex digits: enough to tell two cut names apart.
function hash(text) {
  let h = 0x811c9dc5;
  for (const c of new TextEncoder().encode(text)) h = Math.imul(h ^ c, 0x01000193) >>> 0;
  return h.toString(16).padStart(8, "0");
}

// Why the page cannot send this value of a control, or null: an empty or
// unreadable field (only a "number" control may be left empty, for its
// automatic value). The server checks the rest, the limits among them.
export function fieldProblem(control, label, value) {
  const texts = String(value).split(",");
  if (control.widget === "number" && value === "") return null;
  if (texts.some((t) => t.trim() === "")) {
    return `${label}: the field is empty; give a number`;
  }
  if (!["slider", "count", "number", "size", "color"].includes(control.widget)) return null;
  for (const text of texts) {
    const number = Number(text);
    if (!Number.isFinite(number)) return `${label}: '${text}' is not a number`;
  }
  return null;
}
