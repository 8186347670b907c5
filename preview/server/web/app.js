// The look-development page: controls built from the server's schema, a
// look kept in the address bar, and images rendered by the server, a quick
// one first and then full quality, streamed while a control moves. Every
// request carries the edit's generation, and each image is shown labelled
// with the look it was rendered for, never after a newer look's.
//
// Once the full image is shown the page may refine it: one pass of the
// look's samples per pixel more at each request, up to the budget chosen
// (at most 64 samples per pixel, the server's cap), each step shown. The
// server adds each pass to the last one's sums, so the image of N passes is
// the command line's --passes N, bit for bit. It stops sooner when the
// image's noise, which the server estimates from the last two passes, is
// below the level chosen. An edit stops it at once.
//
// Each edit is a step of the tab's history: Back and Forward, and Undo and
// Redo with them, walk through the looks; a slider's drag is one step.
import {
  controlsOf, effectiveValue, lookText, parseLook, withValue, withPreset, materialEdits, caption,
  accessibleLabel, fileName, fieldProblem,
} from "./look.js";
import { Pins } from "./pins.js";
import { watchZoom } from "./zoom.js";
import { watchProbe } from "./probe.js";

const page = {
  schema: null,
  definitions: null,     // key -> the schema's control, with its group
  controls: new Map(),   // key -> { control, element, set(value), error }
  look: new Map(),       // the keys the look sets; the rest keep their defaults
  client: Math.random().toString(36).slice(2, 12),
  generation: 0,
  aborter: null,
  shown: null,           // { url, look, quality, samples, passes }
  rendering: false,      // a look is being rendered that is not the one shown
  streaming: false,      // a render request is out; the next goes when it answers
  stale: false,          // no image has come within an update of the last edit or image
  staleTimer: null,
  mi: null,              // { look, text, url }: the shader instance of a look
  step: 0,               // this look's place in the tab's history
  lastStep: 0,           // the newest step Redo can reach
  dragging: null,        // the key of a slider being dragged: its edits are one step
  fieldProblems: new Map(), // key -> why the page did not send the field's value
  pins: null,
  refining: 0,           // the budget being refined to, in samples per pixel, while a refinement runs
  refineTo: "off",       // the refinement's budget, in samples per pixel, or "off"
  refineNoise: "any",    // the noise (relative to the mean luminance) at which it stops sooner, or "any"
};

const kMostSamplesPerPixel = 64; // the server's cap, passes and all

const $ = (id) => document.getElementById(id);

// --- The look and the address bar

function valueOf(key) {
  return effectiveValue(page.schema, page.definitions, page.look, key);
}

function currentText() {
  return lookText(page.definitions, page.look);
}

function captionOf(text) {
  return caption(page.schema, page.definitions, parseLook(text));
}

function addressOf(text) {
  return text ? `#${text}` : location.pathname + location.search;
}

// The look becomes a new step of the history, or, while a slider is dragged,
// replaces the step the drag began.
function commit(look, dragging = null) {
  const text = lookText(page.definitions, look);
  const sameDrag = dragging !== null && page.dragging === dragging;
  page.dragging = dragging;
  page.look = look;
  if (text === location.hash.slice(1)) {
    // The same look again, after a refused field perhaps: shown afresh.
    lookChanged();
    return;
  }
  if (!sameDrag) page.step += 1;
  page.lastStep = page.step;
  const state = { step: page.step };
  if (sameDrag) history.replaceState(state, "", addressOf(text));
  else history.pushState(state, "", addressOf(text));
  sessionStorage.setItem("napsheen-last-step", String(page.lastStep));
  lookChanged();
}

// The address changed under the page: Back, Forward, Undo, Redo, or a look
// typed into the address bar (a step of its own).
function onAddressChanged(event) {
  if (event.state && Number.isInteger(event.state.step)) {
    page.step = event.state.step;
  } else {
    page.step += 1;
    page.lastStep = page.step;
    history.replaceState({ step: page.step }, "");
  }
  page.dragging = null;
  page.look = parseLook(location.hash.slice(1));
  // One look, one address: a typed one is written in the controls' order.
  if (location.hash.slice(1) !== currentText()) history.replaceState(history.state, "", addressOf(currentText()));
  showValues();
  lookChanged();
}

function lookChanged() {
  clearErrors();
  updateSteps();
  renderLook();
  fetchWarnings(currentText());
}

function updateSteps() {
  $("undo").disabled = page.step <= 0;
  $("redo").disabled = page.step >= page.lastStep;
}

function undo() {
  if (page.step > 0) history.back();
}

function redo() {
  if (page.step < page.lastStep) history.forward();
}

// Ctrl+Z and Ctrl+Shift+Z (or Ctrl+Y) are the page's, but in a field being
// typed into, whose own undo they are.
function onKey(event) {
  if (!(event.ctrlKey || event.metaKey) || event.altKey) return;
  const target = event.target;
  const typing = target.tagName === "TEXTAREA" || (target.tagName === "INPUT" && !["range", "color", "checkbox"].includes(target.type));
  if (typing) return;
  const key = event.key.toLowerCase();
  if (key === "z" && !event.shiftKey) undo();
  else if ((key === "z" && event.shiftKey) || key === "y") redo();
  else return;
  event.preventDefault();
}

// --- Controls

function element(tag, attributes = {}, children = []) {
  const e = document.createElement(tag);
  for (const [name, value] of Object.entries(attributes)) {
    if (value !== undefined && value !== null) e.setAttribute(name, value);
  }
  for (const child of children) e.append(child);
  return e;
}

function linearToSrgb(v) {
  const c = Math.min(Math.max(v, 0), 1);
  return c <= 0.0031308 ? 12.92 * c : 1.055 * Math.pow(c, 1 / 2.4) - 0.055;
}

function srgbToLinear(v) {
  return v <= 0.04045 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4);
}

function hexOf(channels) {
  return "#" + channels.slice(0, 3).map((v) => {
    const byte = Math.round(linearToSrgb(v) * 255);
    return byte.toString(16).padStart(2, "0");
  }).join("");
}

function channelsOf(text) {
  const numbers = String(text).split(",").map(Number);
  return numbers.length === 1 ? [numbers[0], numbers[0], numbers[0]] : numbers;
}

function round(value, places) {
  const scale = Math.pow(10, places);
  return String(Math.round(value * scale) / scale);
}

// Each builder returns the inputs' row and a function that shows a value.
// `name` is the control's accessible name, which no other control shares;
// `edit(value, dragging)` takes the control's new value.
const builders = {
  slider(control, id, name, edit) {
    const low = control.low ?? control.min ?? 0;
    const high = control.high ?? control.max ?? 1;
    const range = element("input", { type: "range", id, min: low, max: high, step: control.step ?? "any" });
    const number = element("input", { type: "number", step: "any", "aria-label": `${name} value` });
    range.addEventListener("input", () => { number.value = range.value; edit(range.value, true); });
    range.addEventListener("change", () => { page.dragging = null; });
    number.addEventListener("change", () => { range.value = number.value; edit(number.value); });
    const row = element("div", { class: "row" }, [range, number]);
    return [row, (value) => { range.value = value; number.value = value; }];
  },

  count(control, id, name, edit) {
    const number = element("input", { type: "number", id, min: control.low ?? control.min, max: control.high ?? control.max, step: 1 });
    number.addEventListener("change", () => edit(number.value));
    return [element("div", { class: "row" }, [number]), (value) => { number.value = value; }];
  },

  number(control, id, name, edit) {
    const number = element("input", { type: "number", id, min: control.low, max: control.high, step: "any", placeholder: "auto" });
    number.addEventListener("change", () => edit(number.value));
    return [element("div", { class: "row" }, [number]), (value) => { number.value = value; }];
  },

  size(control, id, name, edit) {
    return builders.count(control, id, name, edit);
  },

  choice(control, id, name, edit) {
    const select = element("select", { id });
    for (const choice of control.choices) {
      const option = element("option", { value: choice.value, title: choice.look }, [choice.label]);
      select.append(option);
    }
    select.addEventListener("change", () => edit(select.value));
    return [element("div", { class: "row" }, [select]), (value) => { select.value = value; }];
  },

  color(control, id, name, edit) {
    const picker = element("input", { type: "color", id, "aria-label": `${name} colour` });
    const fields = ["red", "green", "blue"].map((channel) =>
      element("input", { type: "number", step: "any", min: control.min, "aria-label": `${name} ${channel}` }));
    let alpha = null;
    const fromFields = (dragging = false) => {
      const text = fields.map((f) => f.value).concat(alpha === null ? [] : [alpha]).join(",");
      if (fields.every((f) => f.value !== "")) picker.value = hexOf(fields.map((f) => Number(f.value)));
      edit(text, dragging);
    };
    for (const field of fields) field.addEventListener("change", () => fromFields());
    // Picking a colour, like dragging a slider, is one step however many colours it passes.
    picker.addEventListener("input", () => {
      const hex = picker.value;
      fields.forEach((field, i) => {
        field.value = round(srgbToLinear(parseInt(hex.slice(1 + 2 * i, 3 + 2 * i), 16) / 255), 4);
      });
      fromFields(true);
    });
    picker.addEventListener("change", () => { page.dragging = null; });
    const row = element("div", { class: "row channels" }, [picker, ...fields]);
    return [row, (value) => {
      const channels = channelsOf(value);
      alpha = channels.length > 3 ? String(channels[3]) : null;
      fields.forEach((field, i) => { field.value = channels[i]; });
      picker.value = hexOf(channels);
    }];
  },

  names(control, id, name, edit) {
    const names = String(control.choices).split(",");
    const boxes = names.map((n) => element("input", { type: "checkbox", value: n, "aria-label": `${name}: ${n}` }));
    const labels = boxes.map((box, i) => element("label", {}, [box, ` ${names[i]}`]));
    for (const box of boxes) {
      box.addEventListener("change", () => {
        const chosen = boxes.filter((b) => b.checked).map((b) => b.value);
        edit(chosen.length ? chosen.join(",") : "none");
      });
    }
    boxes[0].id = id;
    return [element("div", { class: "row" }, labels), (value) => {
      const chosen = value === "none" ? [] : String(value).split(",");
      boxes.forEach((box) => { box.checked = chosen.includes(box.value); });
    }];
  },
};

function buildControl(control) {
  const id = `control-${control.key}`;
  const name = accessibleLabel(page.definitions, control.key);
  const edit = (value, dragging = false) => onEdit(control.key, value, dragging);
  const [row, set] = builders[control.widget](control, id, name, edit);
  // A label another group shares ("Intensity" of each light) gets its group's name.
  if (name !== control.label && control.widget !== "color" && control.widget !== "names") {
    row.querySelector(`#${id}`).setAttribute("aria-label", name);
  }
  const error = element("span", { class: "error", id: `error-${control.key}`, role: "alert" });
  const warning = element("span", { class: "warning", id: `warning-${control.key}` });
  const wrapper = element("div", { class: "control", "data-key": control.key, title: control.description || "" },
    [element("label", { for: id }, [control.label]), row, error, warning]);
  page.controls.set(control.key, { control, element: wrapper, set, error, warning });
  return wrapper;
}

function buildForm() {
  const form = $("controls");
  for (const group of page.schema.groups) {
    const fieldset = element("fieldset", {}, [element("legend", {}, [group.name])]);
    for (const control of group.controls) fieldset.append(buildControl(control));
    form.append(fieldset);
  }
}

// The controls show the look's values, and so no value the page refused.
function showValues() {
  page.fieldProblems.clear();
  clearErrors();
  for (const [key, entry] of page.controls) entry.set(valueOf(key));
}

function mark(field, message) {
  const entry = page.controls.get(field);
  if (entry) {
    entry.error.textContent = message;
    entry.element.classList.add("invalid");
  }
}

// Clears the server's refusals; a field the page refused stays marked until
// it is mended.
function clearErrors() {
  for (const entry of page.controls.values()) {
    entry.error.textContent = "";
    entry.element.classList.remove("invalid");
  }
  for (const [field, message] of page.fieldProblems) mark(field, message);
}

function markField(field, message) {
  clearErrors();
  mark(field, message);
}

// A look the page or the server refuses: the field says why, and the image,
// its caption and its exports stay those of the look last shown.
function showError(field, message) {
  markField(field, message);
  page.rendering = false;
  imageCame();
  setStatus(`Not rendered: ${message}. The image is still the last good look.`, true);
  showCaption();
  updateExports();
}

// --- Editing

function onEdit(key, value, dragging = false) {
  const entry = page.controls.get(key);
  const problem = fieldProblem(entry.control, accessibleLabel(page.definitions, key), value);
  if (problem) {
    page.fieldProblems.set(key, problem);
    markField(key, problem);
    setStatus(`Not sent: ${problem}.`, true);
    return;
  }
  page.fieldProblems.delete(key);
  if (key === "preset") {
    choosePreset(value);
    return;
  }
  commit(withValue(page.schema, page.definitions, page.look, key, value), dragging ? key : null);
}

// Another preset, with the artist's material edits kept or dropped as they
// choose; asked only when there are edits to lose.
async function choosePreset(preset) {
  const edits = materialEdits(page.definitions, page.look);
  let keep = false;
  if (edits.length > 0) {
    const answer = await askAboutEdits(edits, preset);
    if (answer === "cancel") {
      showValues();
      return;
    }
    keep = answer === "keep";
  }
  commit(withPreset(page.schema, page.definitions, page.look, preset, keep));
  showValues();
}

function askAboutEdits(edits, preset) {
  const dialog = $("preset-dialog");
  const from = valueOf("preset");
  const names = edits.map((key) => accessibleLabel(page.definitions, key)).join(", ");
  $("preset-dialog-text").textContent =
    `You changed ${names} on ${from}. Keep ${edits.length === 1 ? "this edit" : "these edits"} on ${preset}, or start from ${preset}'s own values?`;
  $("preset-discard").textContent = `Use ${preset}'s values`;
  return new Promise((resolve) => {
    dialog.addEventListener("close", () => resolve(dialog.returnValue || "cancel"), { once: true });
    dialog.returnValue = "";
    dialog.showModal();
  });
}

function setStatus(text, isError = false) {
  $("status").textContent = text;
  $("status").classList.toggle("error", isError);
}

// The command line's warnings about the look (a colour given as 0-255, a
// setting without effect), beside their controls and in the list.
async function fetchWarnings(look) {
  let warnings = [];
  try {
    const response = await fetch(`/api/warnings?${look}`, { cache: "no-store" });
    if (!response.ok) return; // a refused look: its render says why
    warnings = (await response.json()).warnings;
  } catch (e) {
    return;
  }
  if (look !== currentText()) return;
  const list = $("warnings");
  list.replaceChildren(...warnings.map((w) => element("li", {}, [w])));
  list.dataset.look = look;
  for (const [key, entry] of page.controls) {
    const own = warnings.filter((w) => w.startsWith(`--${key} `));
    entry.warning.textContent = own.join(" ");
  }
}

// --- Rendering

function query(look, extra) {
  return [look, extra].filter(Boolean).join("&");
}

function exrQuery(passes) {
  return `quality=full&format=exr${passes > 1 ? `&passes=${passes}` : ""}`;
}

async function errorOf(response) {
  try {
    const body = await response.json();
    return { field: body.field, message: body.error };
  } catch (e) {
    return { field: "look", message: `the server answered ${response.status}` };
  }
}

// The caption says which look the image is and in what state.
function showCaption() {
  const captionText = $("current-caption");
  const current = Boolean(page.shown) && page.shown.look === currentText();
  $("current-figure").classList.toggle("outdated", page.rendering && !current && page.stale);
  if (!page.shown) {
    captionText.textContent = page.rendering ? "rendering…" : "no image";
    return;
  }
  const name = captionOf(page.shown.look);
  const quick = page.shown.quality !== "full";
  if (current) {
    const refining = page.refining ? `, refining to ${page.refining}` : "";
    captionText.textContent = quick ? `${name} (quick image; full quality follows)`
      : `${name} (${samplesText(page.shown)}${refining})`;
  }
  else if (page.rendering) captionText.textContent = `previous look, rendering the new one: ${name}`;
  else captionText.textContent = `last good look${quick ? " (quick image)" : ""}: ${name}`;
}

function samplesText(shown) {
  const noise = shown.noise === null ? "" : `, noise ${(100 * shown.noise).toFixed(1)} %`;
  return `${shown.samples} samples per pixel${shown.passes > 1 ? ` in ${shown.passes} passes` : ""}${noise}`;
}

function show(url, look, quality, samples, passes = 1, noise = null) {
  const previous = page.shown;
  page.shown = { url, look, quality, samples, passes, noise };
  for (const id of ["current", "split-current"]) {
    const img = $(id);
    img.src = url;
    img.dataset.look = look;
    img.dataset.quality = quality;
    img.dataset.passes = passes;
    img.dataset.samples = samples;
  }
  if (previous && previous.url !== url && !page.pins.holds(previous.url)) {
    URL.revokeObjectURL(previous.url);
  }
  imageCame();
  showCaption();
  updateExports();
}

// Exports are of the image shown, and only of a full-quality one that no
// render in progress is about to replace.
function updateExports() {
  const shown = page.shown;
  const ready = Boolean(shown && shown.quality === "full" && !page.rendering);
  const look = ready ? parseLook(shown.look) : null;
  const link = (id, href, name) => {
    const a = $(id);
    if (ready && href) {
      a.href = href;
      a.download = name;
      a.setAttribute("aria-disabled", "false");
    } else {
      a.removeAttribute("href");
      a.setAttribute("aria-disabled", "true");
    }
  };
  // A refined image is named and fetched with its passes, as --passes renders it.
  const named = (extension) => {
    const name = fileName(page.schema, page.definitions, look, extension);
    return shown.passes > 1 ? name.replace(/\.[a-z]+$/, `_passes-${shown.passes}.${extension}`) : name;
  };
  link("export-png", ready && shown.url, ready && named("png"));
  link("export-exr", ready && `/api/render?${query(shown.look, exrQuery(shown.passes))}`, ready && named("exr"));
  const mi = ready && page.mi && page.mi.look === shown.look ? page.mi : null;
  link("export-mi", mi && mi.url, mi && fileName(page.schema, page.definitions, look, "mi", true));
  $("copy-mi").disabled = !mi;
  $("mi-text").value = mi ? mi.text : "";
  $("mi-text").dataset.look = mi ? mi.look : "";
  $("pin").disabled = !ready;
  $("export-of").textContent = ready
    ? `Exports of: ${captionOf(shown.look)}, ${samplesText(shown)}${shown.passes > 1 ? ` (--passes ${shown.passes})` : ""}`
    : "No export while the image is not a full-quality one of a look.";
}

// Images stream while the look changes: one request at a time, and when it
// answers the next is for the newest edit, whichever edits came meanwhile.
// So a dragged slider gets a quick image after every answer (the server
// re-shades a material edit without casting a ray), no edit waits behind
// more than the one in flight, and the server never has two of this page's
// renders to choose between. Once the edits stop, the full image follows;
// an edit made while it renders drops it for the new look's quick image.
function renderLook() {
  page.generation += 1;
  if (page.aborter) page.aborter.abort(); // a full image of an older look
  page.rendering = true;
  awaitImage();
  showCaption();
  updateExports();
  if (!page.streaming) stream();
}

// The image shown is dimmed only when no new one has come within an update.
const kDimAfterMs = 250;

function awaitImage() {
  if (page.staleTimer) return;
  page.staleTimer = setTimeout(() => {
    page.staleTimer = null;
    page.stale = true;
    showCaption();
  }, kDimAfterMs);
}

function imageCame() {
  clearTimeout(page.staleTimer);
  page.staleTimer = null;
  page.stale = false;
  if (page.rendering) awaitImage();
}

// Renders the newest look at `quality`; the image is shown even when a newer
// edit has come since (it is nearer than the one shown). What happened:
// "shown", "newer" (an edit came: go again), or "stop".
async function renderOnce(quality, passes = 1) {
  const generation = page.generation;
  const look = currentText();
  const aborter = quality === "full" ? new AbortController() : null;
  page.aborter = aborter;
  if (passes === 1) setStatus(quality === "quick" ? "Rendering a quick image…" : "Rendering at full quality…");
  const refinement = passes > 1 ? `&passes=${passes}` : "";
  let response;
  try {
    response = await fetch(`/api/render?${query(look, `quality=${quality}&client=${page.client}&gen=${generation}${refinement}`)}`,
      { signal: aborter && aborter.signal, cache: "no-store" });
    if (response.ok) {
      const blob = await response.blob();
      clearErrors();
      if (quality === "full" && generation === page.generation) page.rendering = false;
      const samples = Number(response.headers.get("X-Napsheen-Samples")) || null;
      const noise = response.headers.has("X-Napsheen-Noise") ? Number(response.headers.get("X-Napsheen-Noise")) : null;
      if (passes > 1 && generation !== page.generation) return "newer"; // a refinement of an older look is no nearer
      show(URL.createObjectURL(blob), look, quality, samples, passes, noise);
    }
  } catch (e) {
    if (generation !== page.generation) return "newer"; // aborted by the edit
    page.rendering = false;
    showCaption();
    updateExports();
    setStatus("The server cannot be reached.", true);
    return "stop";
  } finally {
    if (page.aborter === aborter) page.aborter = null;
  }
  if (generation !== page.generation) return "newer";
  if (response.ok) return "shown";
  if (response.status !== 409) {
    const { field, message } = await errorOf(response);
    if (generation === page.generation) showError(field, message);
  }
  return generation === page.generation ? "stop" : "newer";
}

async function stream() {
  page.streaming = true;
  let outcome;
  try {
    do {
      outcome = await renderOnce("quick");
      if (outcome === "shown") outcome = await renderOnce("full");
    } while (outcome === "newer");
  } finally {
    page.streaming = false;
  }
  if (outcome !== "shown") return;
  const look = currentText();
  const generation = page.generation;
  setStatus("Full quality.");
  updateMaterialPanels(look).catch(() => {
    if (generation === page.generation) setStatus("The albedo plot or the shader instance could not be fetched.", true);
  });
  refine(generation);
}

// The passes the budget allows the look: whole passes of its samples per
// pixel, within the server's cap.
function passesAllowed(samplesPerPass) {
  if (page.refineTo === "off" || !samplesPerPass) return 1;
  const budget = Math.min(Number(page.refineTo), kMostSamplesPerPixel);
  return Math.max(1, Math.floor(budget / samplesPerPass));
}

// Refines the image shown, a pass a request, while its look stays the
// newest: an edit (a newer generation) or a lower budget ends it, and the
// streaming of the edit goes on as before.
async function refine(generation) {
  if (page.refining || !page.shown || page.shown.quality !== "full") return;
  const samplesPerPass = page.shown.samples / page.shown.passes;
  page.refining = passesAllowed(samplesPerPass) * samplesPerPass;
  try {
    const noisy = () => page.refineNoise === "any" || page.shown.noise === null || page.shown.noise > Number(page.refineNoise);
    while (generation === page.generation && !page.streaming && page.shown.passes < passesAllowed(samplesPerPass) && noisy()) {
      page.refining = passesAllowed(samplesPerPass) * samplesPerPass;
      showCaption();
      setStatus(`Refining: ${page.shown.samples} of ${page.refining} samples per pixel…`);
      const outcome = await renderOnce("full", page.shown.passes + 1);
      if (outcome !== "shown") return;
    }
  } finally {
    page.refining = 0;
    if (generation === page.generation) {
      showCaption();
      if (page.shown && page.shown.quality === "full") setStatus(`Full quality: ${samplesText(page.shown)}.`);
    }
  }
}

// The panels follow the image shown: an answer for any other look is dropped.
async function updateMaterialPanels(look) {
  const stillShown = () => page.shown && page.shown.look === look;
  const [mi, albedo] = await Promise.all([
    fetch(`/api/mi?${look}`, { cache: "no-store" }),
    fetch(`/api/albedo?${look}`, { cache: "no-store" }),
  ]);
  if (!stillShown()) return;
  if (mi.ok) {
    const text = await mi.text();
    if (!stillShown()) return;
    if (page.mi) URL.revokeObjectURL(page.mi.url);
    page.mi = { look, text, url: URL.createObjectURL(new Blob([text], { type: "text/plain" })) };
    updateExports();
  }
  if (albedo.ok) {
    const blob = await albedo.blob();
    if (!stillShown()) return;
    const plot = $("albedo-plot");
    if (plot.src.startsWith("blob:")) URL.revokeObjectURL(plot.src);
    plot.src = URL.createObjectURL(blob);
    plot.dataset.look = look;
    $("albedo-warning").textContent = albedo.headers.get("X-Napsheen-Albedo-Warning") || "The albedo stays at or below 1 at every view angle.";
  }
}

// --- Export

async function copyMi() {
  const text = $("mi-text").value;
  try {
    await navigator.clipboard.writeText(text);
  } catch (e) {
    $("mi-text").select();
    document.execCommand("copy");
  }
  $("copy-state").textContent = "copied";
  setTimeout(() => { $("copy-state").textContent = ""; }, 2000);
}

// --- Start

async function start() {
  const response = await fetch("/api/schema", { cache: "no-store" });
  page.schema = await response.json();
  page.definitions = controlsOf(page.schema);
  buildForm();
  page.pins = new Pins({
    captionOf,
    open: (look) => { commit(parseLook(look)); showValues(); },
  });

  // A reload keeps the tab's steps; a page opened afresh starts at its first.
  if (history.state && Number.isInteger(history.state.step)) {
    page.step = history.state.step;
    page.lastStep = Math.max(page.step, Number(sessionStorage.getItem("napsheen-last-step")) || 0);
  } else {
    history.replaceState({ step: 0 }, "");
    sessionStorage.setItem("napsheen-last-step", "0");
  }
  page.look = parseLook(location.hash.slice(1));
  showValues();
  updateSteps();

  $("undo").addEventListener("click", undo);
  $("redo").addEventListener("click", redo);
  document.addEventListener("keydown", onKey);
  $("pin").addEventListener("click", () => {
    if (page.shown && page.shown.quality === "full" && !page.rendering) page.pins.add(page.shown.url, page.shown.look);
  });
  $("copy-mi").addEventListener("click", copyMi);
  // The refinement's budget and noise level, kept by the browser; a change
  // goes on from the image shown.
  for (const [id, setting] of [["refine-to", "refineTo"], ["refine-noise", "refineNoise"]]) {
    const select = $(id);
    const kept = localStorage.getItem(`napsheen-${id}`);
    if ([...select.options].some((option) => option.value === kept)) select.value = kept;
    page[setting] = select.value;
    select.addEventListener("change", () => {
      page[setting] = select.value;
      localStorage.setItem(`napsheen-${id}`, select.value);
      if (!page.streaming && !page.rendering) refine(page.generation);
    });
  }
  $("reset").addEventListener("click", () => {
    commit(new Map());
    showValues();
  });
  window.addEventListener("popstate", onAddressChanged);
  // A look typed into the address bar may come without a popstate.
  window.addEventListener("hashchange", () => {
    if (location.hash.slice(1) !== currentText()) onAddressChanged({ state: history.state });
  });
  watchZoom($("zoom"), $("stage"));
  watchProbe($("stage"), $("probe"), (look, passes) => `/api/render?${query(look, exrQuery(passes))}`, captionOf);
  renderLook();
  fetchWarnings(currentText());
}

start().catch((e) => setStatus(`The page could not start: ${e.message}`, true));
