// The look-development page: controls built from the server's schema, a
// look kept in the address bar, and images rendered by the server, a quick
// one first and then full quality. Every request carries the edit's
// generation; an answer of an older generation is dropped, so the image
// shown is always of the look it is labelled with.
"use strict";

const page = {
  schema: null,
  controls: new Map(),   // key -> { control, element, set(value), error }
  look: new Map(),       // the keys the look sets; the rest keep their defaults
  client: Math.random().toString(36).slice(2, 12),
  generation: 0,
  aborter: null,         // the full image's request, dropped by an edit
  streaming: false,      // a request is out; the next goes when it answers
  dimTimer: null,
  shown: null,           // { url, look, quality }
  pinned: null,          // { url, look }
  miUrl: null,
};

const $ = (id) => document.getElementById(id);

// --- The look and the address bar

function presetValues() {
  const name = page.look.get("preset");
  const preset = page.schema.presets.find((p) => p.name === name);
  return preset ? preset.values : {};
}

// What a control shows: the look's value, the preset's, or the default.
function effectiveValue(key) {
  if (page.look.has(key)) return page.look.get(key);
  const fromPreset = presetValues()[key];
  return fromPreset !== undefined ? fromPreset : page.controls.get(key).control.default;
}

function encode(text) {
  return encodeURIComponent(text).replace(/%2C/g, ",");
}

// key=value&..., in the controls' order, so one look is always one text.
function lookText() {
  const parts = [];
  for (const key of page.controls.keys()) {
    if (page.look.has(key)) parts.push(`${key}=${encode(page.look.get(key))}`);
  }
  return parts.join("&");
}

function readAddress() {
  page.look.clear();
  const params = new URLSearchParams(location.hash.slice(1));
  for (const [key, value] of params) page.look.set(key, value);
}

function writeAddress() {
  const text = lookText();
  history.replaceState(null, "", text ? `#${text}` : location.pathname);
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
const builders = {
  slider(control, id, edit) {
    const low = control.low ?? control.min ?? 0;
    const high = control.high ?? control.max ?? 1;
    const range = element("input", { type: "range", id, min: low, max: high, step: control.step ?? "any" });
    const number = element("input", { type: "number", step: "any", "aria-label": `${control.label} value` });
    range.addEventListener("input", () => { number.value = range.value; edit(range.value); });
    number.addEventListener("change", () => { range.value = number.value; edit(number.value); });
    const row = element("div", { class: "row" }, [range, number]);
    return [row, (value) => { range.value = value; number.value = value; }];
  },

  count(control, id, edit) {
    const number = element("input", { type: "number", id, min: control.low ?? control.min, max: control.high ?? control.max, step: 1 });
    number.addEventListener("change", () => edit(number.value));
    return [element("div", { class: "row" }, [number]), (value) => { number.value = value; }];
  },

  number(control, id, edit) {
    const number = element("input", { type: "number", id, min: control.low, max: control.high, step: "any", placeholder: "auto" });
    number.addEventListener("change", () => edit(number.value));
    return [element("div", { class: "row" }, [number]), (value) => { number.value = value; }];
  },

  size(control, id, edit) {
    return builders.count(control, id, edit);
  },

  choice(control, id, edit) {
    const select = element("select", { id });
    for (const choice of control.choices) {
      const option = element("option", { value: choice.value, title: choice.look }, [choice.label]);
      select.append(option);
    }
    select.addEventListener("change", () => edit(select.value));
    return [element("div", { class: "row" }, [select]), (value) => { select.value = value; }];
  },

  color(control, id, edit) {
    const picker = element("input", { type: "color", id, "aria-label": `${control.label} colour` });
    const fields = ["red", "green", "blue"].map((name) =>
      element("input", { type: "number", step: "any", min: control.min, "aria-label": `${control.label} ${name}` }));
    let alpha = null;
    const fromFields = () => {
      const text = fields.map((f) => f.value).concat(alpha === null ? [] : [alpha]).join(",");
      picker.value = hexOf(fields.map((f) => Number(f.value)));
      edit(text);
    };
    for (const field of fields) field.addEventListener("change", fromFields);
    picker.addEventListener("input", () => {
      const hex = picker.value;
      fields.forEach((field, i) => {
        field.value = round(srgbToLinear(parseInt(hex.slice(1 + 2 * i, 3 + 2 * i), 16) / 255), 4);
      });
      fromFields();
    });
    const row = element("div", { class: "row channels" }, [picker, ...fields]);
    return [row, (value) => {
      const channels = channelsOf(value);
      alpha = channels.length > 3 ? String(channels[3]) : null;
      fields.forEach((field, i) => { field.value = channels[i]; });
      picker.value = hexOf(channels);
    }];
  },

  names(control, id, edit) {
    const names = String(control.choices).split(",");
    const boxes = names.map((name) => element("input", { type: "checkbox", value: name, "aria-label": `${control.label}: ${name}` }));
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
  const edit = (value) => onEdit(control.key, value);
  const [row, set] = builders[control.widget](control, id, edit);
  const error = element("span", { class: "error", id: `error-${control.key}`, role: "alert" });
  const wrapper = element("div", { class: "control", "data-key": control.key, title: control.description || "" },
    [element("label", { for: id }, [control.label]), row, error]);
  page.controls.set(control.key, { control, element: wrapper, set, error });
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

function showValues() {
  for (const [key, entry] of page.controls) entry.set(effectiveValue(key));
}

function clearErrors() {
  for (const entry of page.controls.values()) {
    entry.error.textContent = "";
    entry.element.classList.remove("invalid");
  }
}

function showError(field, message) {
  clearErrors();
  const entry = page.controls.get(field);
  if (entry) {
    entry.error.textContent = message;
    entry.element.classList.add("invalid");
  }
  setStatus(`Not rendered: ${message}. The image is still the last good look.`, true);
  undim();
  $("current-caption").textContent = "last good look";
  if (page.shown && page.shown.quality === "full") {
    $("export-png").setAttribute("aria-disabled", "false");
    $("pin").disabled = false;
  }
}

// --- Editing

function onEdit(key, value) {
  const control = page.controls.get(key).control;
  if (key === "preset") {
    // A preset brings its own material: the parameters it sets start again from it.
    for (const name of Object.keys(presetValuesOf(value))) page.look.delete(name);
    if (value === control.default) page.look.delete(key); else page.look.set(key, value);
    showValues();
  } else {
    // A value that is the preset's or the default's leaves the look.
    const base = presetValues()[key] ?? control.default;
    if (value === base) page.look.delete(key); else page.look.set(key, value);
  }
  writeAddress();
  renderLook();
}

function presetValuesOf(name) {
  const preset = page.schema.presets.find((p) => p.name === name);
  return preset ? preset.values : {};
}

function setStatus(text, isError = false) {
  $("status").textContent = text;
  $("status").classList.toggle("error", isError);
}

// --- Rendering

function query(look, extra) {
  return [look, extra].filter(Boolean).join("&");
}

async function errorOf(response) {
  try {
    const body = await response.json();
    return { field: body.field, message: body.error };
  } catch (e) {
    return { field: "look", message: `the server answered ${response.status}` };
  }
}

function show(url, look, quality) {
  const previous = page.shown;
  page.shown = { url, look, quality };
  undim();
  for (const id of ["current", "split-current"]) {
    const img = $(id);
    img.src = url;
    img.dataset.look = look;
    img.dataset.quality = quality;
  }
  $("current-caption").textContent = quality === "full" ? "current look" : "current look (quick image; full quality follows)";
  if (previous && previous.url !== url && (!page.pinned || page.pinned.url !== previous.url)) {
    URL.revokeObjectURL(previous.url);
  }
  const png = $("export-png");
  if (quality === "full") {
    png.href = url;
    png.setAttribute("aria-disabled", "false");
  } else {
    png.setAttribute("aria-disabled", "true");
  }
  $("pin").disabled = quality !== "full";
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
  $("export-png").setAttribute("aria-disabled", "true");
  $("pin").disabled = true;
  if (page.aborter) page.aborter.abort(); // a full image of an older look
  // The shown image is dimmed only when no new one has come within an update.
  if (!page.dimTimer) {
    page.dimTimer = setTimeout(() => {
      $("current-figure").classList.add("outdated");
      $("current-caption").textContent = "previous look: rendering the new one…";
    }, kDimAfterMs);
  }
  if (!page.streaming) stream();
}

const kDimAfterMs = 250;

function undim() {
  clearTimeout(page.dimTimer);
  page.dimTimer = null;
  $("current-figure").classList.remove("outdated");
}

async function fetchImage(look, quality, generation, signal) {
  return fetch(`/api/render?${query(look, `quality=${quality}&client=${page.client}&gen=${generation}`)}`,
    { signal, cache: "no-store" });
}

// Renders the newest look at `quality`; the image is shown even when a newer
// edit has come since (it is nearer than the one shown). What happened:
// "shown", "newer" (an edit came: go again), or "stop".
async function renderOnce(quality) {
  const generation = page.generation;
  const look = lookText();
  const aborter = quality === "full" ? new AbortController() : null;
  page.aborter = aborter;
  setStatus(quality === "quick" ? "Rendering a quick image…" : "Rendering at full quality…");
  let response;
  try {
    response = await fetchImage(look, quality, generation, aborter && aborter.signal);
    if (response.ok) {
      const blob = await response.blob();
      clearErrors();
      show(URL.createObjectURL(blob), look, quality);
    }
  } catch (e) {
    if (generation !== page.generation) return "newer"; // aborted by the edit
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
  const look = lookText();
  setStatus("Full quality.");
  $("export-exr").href = `/api/render?${query(look, "quality=full&format=exr")}`;
  $("export-exr").setAttribute("aria-disabled", "false");
  const generation = page.generation;
  updateMaterialPanels(look).catch(() => {
    if (generation === page.generation) setStatus("The albedo plot or the shader instance could not be fetched.", true);
  });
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
    $("mi-text").value = text;
    if (page.miUrl) URL.revokeObjectURL(page.miUrl);
    page.miUrl = URL.createObjectURL(new Blob([text], { type: "text/plain" }));
    $("export-mi").href = page.miUrl;
    $("export-mi").setAttribute("aria-disabled", "false");
    $("copy-mi").disabled = false;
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

// --- Pin and compare

function pin() {
  if (!page.shown || page.shown.quality !== "full") return;
  if (page.pinned && page.pinned.url !== page.shown.url) URL.revokeObjectURL(page.pinned.url);
  page.pinned = { url: page.shown.url, look: page.shown.look };
  for (const id of ["pinned", "split-pinned"]) {
    $(id).src = page.pinned.url;
    $(id).dataset.look = page.pinned.look;
  }
  $("pinned-caption").textContent = `pinned: ${page.pinned.look.replace(/&/g, ", ") || "the default look"}`;
  $("compare-mode").disabled = false;
  if ($("compare-mode").value === "off") setCompare("side");
}

function setCompare(mode) {
  $("compare-mode").value = mode;
  $("stage").dataset.mode = mode;
}

function setSplit(position) {
  $("split-pinned").style.clipPath = `inset(0 ${100 - position}% 0 0)`;
  $("split-line").style.left = `${position}%`;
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
  buildForm();
  readAddress();
  showValues();
  $("pin").addEventListener("click", pin);
  $("compare-mode").addEventListener("change", (e) => setCompare(e.target.value));
  $("split-position").addEventListener("input", (e) => setSplit(Number(e.target.value)));
  $("copy-mi").addEventListener("click", copyMi);
  $("reset").addEventListener("click", () => {
    page.look.clear();
    clearErrors();
    showValues();
    writeAddress();
    renderLook();
  });
  window.addEventListener("hashchange", () => {
    if (location.hash.slice(1) === lookText()) return;
    readAddress();
    showValues();
    renderLook();
  });
  setSplit(50);
  renderLook();
}

start().catch((e) => setStatus(`The page could not start: ${e.message}`, true));
