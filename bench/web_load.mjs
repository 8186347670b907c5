// A bounded load on napsheen-preview --serve, as several artists editing at
// once: each client makes an edit, asks for its quick image and then its full
// one, and now and then edits again before the full image has come (as a
// dragged slider does), abandoning that request. Reports what was served,
// what failed (expected: nothing) and the latency percentiles of the quick
// and the full images. Before that, one artist alone at 400x400: the first
// images of a new stage, a slider dragged as the page streams it (the
// latency from each edit to the first image that shows it, p50 and p95),
// and the time from the release to the full image.
//
// Then both again under a hostile load, as any web page the user visits or a
// rogue local program could make it: renders at every cap from another site
// and from another origin, renders through a rebound name, slow clients that
// send a header line a second, gigabyte bodies on a GET, POSTs, and maximal
// renders abandoned after 300 ms, each kind by 3 connections, each made again
// 50 ms after it ends, for as long as the well-behaved clients run. Reports
// how each hostile request was answered and the well-behaved latencies beside
// the calm run's, as ratios. Only 127.0.0.1 is spoken to; every hostile
// connection is bounded in count and time.
//
// Usage: node bench/web_load.mjs NAPSHEEN_PREVIEW [CLIENTS] [SECONDS]
import { spawn } from "node:child_process";
import net from "node:net";

const [program, clientCount = "4", secondsText = "20"] = process.argv.slice(2);
if (!program) {
  console.error("usage: node bench/web_load.mjs NAPSHEEN_PREVIEW [CLIENTS] [SECONDS]");
  process.exit(2);
}
const clients = Number(clientCount);
const seconds = Number(secondsText);
const size = 256;

// A fixed sequence per client, so two runs make the same requests.
function random(seed) {
  let state = seed >>> 0;
  return () => {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    return state / 2 ** 32;
  };
}

function startServer() {
  const child = spawn(program, ["--serve", "--port", "0"], { stdio: ["ignore", "pipe", "inherit"] });
  const exited = new Promise((resolve) => child.on("exit", (code) => resolve(code)));
  const url = new Promise((resolve, reject) => {
    let text = "";
    child.stdout.on("data", (chunk) => {
      text += chunk;
      const match = text.match(/http:\/\/127\.0\.0\.1:\d+\//);
      if (match) resolve(match[0]);
    });
    child.on("exit", () => reject(new Error(`the server stopped before printing its address: ${text}`)));
  });
  return { child, exited, url };
}

// --- One artist dragging a slider, as the page streams it

const dragSize = 400;
const dragSeconds = 5;
const editEveryMs = 16; // an input event a frame

// The artist's edits are numbered on from the last session's: an older number would be a stale edit.
let artistGeneration = 0;

async function image(base, look, quality, generation) {
  const started = performance.now();
  const response = await fetch(`${base}api/render?${look}&size=${dragSize}&quality=${quality}&client=artist&gen=${generation}`);
  await response.arrayBuffer();
  if (response.status !== 200) throw new Error(`the ${quality} image of ${look} answered ${response.status}`);
  return performance.now() - started;
}

// `angle` names the new stage; the server's first stage is timed only when
// `first` (a second session would find it made).
async function dragSession(base, angle, first) {
  let generation = artistGeneration;
  const firstQuick = first ? await image(base, "retro-weight=0.2", "quick", ++generation) : NaN;
  const firstFull = first ? await image(base, "retro-weight=0.2", "full", generation) : NaN;
  // A stage edit (a ray-changing one) after the first: the same, a new stage.
  const stage = `camera-angle=${angle}`;
  const stageQuick = await image(base, `retro-weight=0.2&${stage}`, "quick", ++generation);
  const stageFull = await image(base, `retro-weight=0.2&${stage}`, "full", generation);

  // Edits every frame; one request out at a time, each for the newest edit.
  const edits = []; // the time of each edit
  let value = 0.2;
  const timer = setInterval(() => edits.push(performance.now()), editEveryMs);
  const started = performance.now();
  const latencies = [];
  let covered = 0; // edits already shown
  let images = 0;
  while (performance.now() - started < dragSeconds * 1000) {
    const newest = edits.length;
    if (newest === covered) {
      await new Promise((resolve) => setTimeout(resolve, 1));
      continue;
    }
    value = 0.2 + 0.6 * (newest % 200) / 200;
    await image(base, `retro-weight=${value.toFixed(4)}&${stage}`, "quick", ++generation);
    const shown = performance.now();
    for (let e = covered; e < newest; e += 1) latencies.push(shown - edits[e]);
    covered = newest;
    images += 1;
  }
  clearInterval(timer);
  const released = performance.now();
  const last = `retro-weight=${(value + 0.001).toFixed(4)}&${stage}`;
  await image(base, last, "quick", ++generation);
  await image(base, last, "full", generation);
  const releaseToFull = performance.now() - released;
  artistGeneration = generation;
  return { firstQuick, firstFull, stageQuick, stageFull, latencies, images, releaseToFull };
}

// `calm` (the calm session's figures) adds each figure's ratio to it.
function reportDrag(d, title, calm) {
  const p50 = percentile(d.latencies, 50);
  const p95 = percentile(d.latencies, 95);
  const than = (value, key) => (calm ? ` (${(value / calm[key]).toFixed(2)}x calm)` : "");
  console.log(`\n== ${title} ==`);
  if (!Number.isNaN(d.firstQuick))
    console.log(`  first images of the server's stage: quick ${d.firstQuick.toFixed(0)} ms, full ${d.firstFull.toFixed(0)} ms`);
  console.log(`  a new stage (camera edit):          quick ${d.stageQuick.toFixed(0)} ms${than(d.stageQuick, "stageQuick")}, ` +
    `full ${d.stageFull.toFixed(0)} ms${than(d.stageFull, "stageFull")}`);
  console.log(`  drag: ${d.images} images (${(d.images / dragSeconds).toFixed(1)}/s); edit to image p50 ${p50.toFixed(0)} ms${than(p50, "p50")}, ` +
    `p95 ${p95.toFixed(0)} ms${than(p95, "p95")}  (goal p95 < 100 ms)`);
  console.log(`  release to the full image: ${d.releaseToFull.toFixed(0)} ms${than(d.releaseToFull, "releaseToFull")}  (goal < 1000 ms)`);
  console.log(`  ratios: new stage's quick / drag p95 ${(d.stageQuick / p95).toFixed(1)}x, ` +
    `new stage's full / release to full ${(d.stageFull / d.releaseToFull).toFixed(1)}x`);
  return { ...d, p50, p95 };
}

function newTally() {
  return { served: 0, superseded: 0, abandoned: 0, failures: 0, quick: [], full: [], failed: [] };
}
let tally = newTally();

async function timed(url, signal) {
  const started = performance.now();
  const response = await fetch(url, { signal });
  await response.arrayBuffer();
  return { status: response.status, ms: performance.now() - started };
}

function count(result, latencies) {
  if (result.status === 200) {
    tally.served += 1;
    latencies.push(result.ms);
  } else if (result.status === 409) {
    tally.superseded += 1;
  } else {
    tally.failures += 1;
    tally.failed.push(result.status);
  }
}

// Each client's edits are numbered on from the last run's: an older number would be a stale edit.
const generations = [];

async function client(base, index, deadline) {
  const next = random(index + 1);
  for (let generation = (generations[index] || 0) + 1; performance.now() < deadline; generation += 1) {
    generations[index] = generation;
    const look = `retro-spread=${(0.1 + 0.8 * next()).toFixed(3)}&retro-weight=${(0.9 * next()).toFixed(3)}` +
      `&size=${size}&client=load${index}&gen=${generation}`;
    try {
      count(await timed(`${base}api/render?${look}&quality=quick`), tally.quick);
      const aborter = new AbortController();
      const full = timed(`${base}api/render?${look}&quality=full`, aborter.signal);
      if (next() < 0.3) {
        // The slider moves on before the full image comes.
        await new Promise((resolve) => setTimeout(resolve, 50 + 200 * next()));
        aborter.abort();
      }
      try {
        count(await full, tally.full);
      } catch (error) {
        if (error.name !== "AbortError") throw error;
        tally.abandoned += 1;
      }
    } catch (error) {
      tally.failures += 1;
      tally.failed.push(error.message);
    }
  }
}

// --- The hostile load: raw connections, each ended by the server or after 30 s.
const maximal = "/api/render?size=1024&spp=64&area-samples=16&gather-samples=32";

// Sends `head`, then `more()` each `everyMs` while the connection lasts;
// resolves with the answer's status code ("closed" when the server closed
// without one), or "abandoned" when `abandonMs` passed first.
function raw(port, head, { everyMs = 0, more = null, abandonMs = 0 } = {}) {
  return new Promise((resolve) => {
    const socket = net.connect(port, "127.0.0.1");
    let answer = "";
    let timer = null;
    const finish = (outcome) => {
      clearInterval(timer);
      clearTimeout(abandon);
      clearTimeout(limit);
      socket.destroy();
      resolve(outcome);
    };
    const abandon = abandonMs ? setTimeout(() => finish("abandoned"), abandonMs) : null;
    const limit = setTimeout(() => finish("held 30 s"), 30000);
    const answered = () => (answer ? answer.slice(9, 12) : "closed");
    socket.on("connect", () => {
      socket.write(head);
      if (more) timer = setInterval(() => socket.write(more()), everyMs);
    });
    socket.on("data", (chunk) => {
      answer += chunk;
      if (answer.includes("\r\n")) finish(answered());
    });
    socket.on("error", () => finish(answered()));
    socket.on("close", () => finish(answered()));
  });
}

const gigabyteBody = (port, method) => {
  const megabyte = Buffer.alloc(1 << 20, 120);
  return raw(port, `${method} /api/render HTTP/1.1\r\nHost: 127.0.0.1:${port}\r\nContent-Length: 1073741824\r\n\r\n`, {
    everyMs: 10,
    more: () => megabyte,
  });
};

const hostileKinds = {
  "render from another site": (port) =>
    raw(port, `GET ${maximal} HTTP/1.1\r\nHost: 127.0.0.1:${port}\r\nSec-Fetch-Site: cross-site\r\n\r\n`),
  "render from another origin": (port) =>
    raw(port, `GET ${maximal} HTTP/1.1\r\nHost: 127.0.0.1:${port}\r\nOrigin: http://evil.example\r\n\r\n`),
  "render through a rebound name": (port) =>
    raw(port, `GET ${maximal} HTTP/1.1\r\nHost: evil.example:${port}\r\n\r\n`),
  "slow client, a header line a second": (port) => {
    let line = 0;
    return raw(port, `GET /api/status HTTP/1.1\r\nHost: 127.0.0.1:${port}\r\n`, {
      everyMs: 1000,
      more: () => `X-Slow-${line++}: 1\r\n`,
    });
  },
  "GET with a gigabyte body": (port) => gigabyteBody(port, "GET"),
  "POST with a gigabyte body": (port) => gigabyteBody(port, "POST"),
  "maximal render abandoned after 300 ms": (port) =>
    raw(port, `GET ${maximal}&client=gone HTTP/1.1\r\nHost: 127.0.0.1:${port}\r\n\r\n`, { abandonMs: 300 }),
};
const hostileConnections = 3; // of each kind at once

// Every kind by `hostileConnections` connections, each made again 50 ms after
// it ends (at most 400 times), until `stop.done` or `deadline`.
async function hostile(port, stop, deadline) {
  const outcomes = {};
  const actors = [];
  for (const [kind, attempt] of Object.entries(hostileKinds)) {
    outcomes[kind] = {};
    for (let i = 0; i < hostileConnections; i += 1)
      actors.push((async () => {
        for (let made = 0; made < 400 && !stop.done && performance.now() < deadline; made += 1) {
          const outcome = await attempt(port);
          outcomes[kind][outcome] = (outcomes[kind][outcome] || 0) + 1;
          await new Promise((resolve) => setTimeout(resolve, 50));
        }
      })());
  }
  await Promise.all(actors);
  return outcomes;
}

function percentile(values, p) {
  if (values.length === 0) return NaN;
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
}

async function status(base) {
  return (await fetch(`${base}api/status`)).json();
}

// The clients editing for `seconds`; the server's counts are those since `before`.
async function load(base, before) {
  tally = newTally();
  const started = performance.now();
  const deadline = started + seconds * 1000;
  await Promise.all(Array.from({ length: clients }, (_, i) => client(base, i, deadline)));
  const elapsed = (performance.now() - started) / 1000;
  const after = await status(base);
  const since = Object.fromEntries(Object.entries(after).map(([key, value]) => [key, value - (before[key] || 0)]));
  return { elapsed, since, after, tally };
}

function reportLoad(title, { elapsed, since, tally: t }, calm) {
  console.log(`\n== ${title} ==`);
  console.log(`  requests served ${t.served} (${(t.served / elapsed).toFixed(1)}/s), superseded by a newer edit ${t.superseded}, ` +
    `abandoned by the client ${t.abandoned}, failures ${t.failures}${t.failures ? ` (${t.failed.slice(0, 5).join(", ")})` : ""}`);
  console.log(`  server: renders run ${since.renders_done}, stopped early ${since.renders_stopped}, refused as too busy ${since.refused_busy}`);
  console.log(`  latency, ms       p50      p90      p99      max   count${calm ? "   p50 / calm p50" : ""}`);
  for (const [name, key] of [["quick image", "quick"], ["full image", "full"]]) {
    const values = t[key];
    const cells = [50, 90, 99, 100].map((p) => percentile(values, p).toFixed(0).padStart(8));
    const ratio = calm ? `   ${(percentile(values, 50) / percentile(calm.tally[key], 50)).toFixed(2).padStart(8)}` : "";
    console.log(`  ${name.padEnd(13)}${cells.join(" ")} ${String(values.length).padStart(7)}${ratio}`);
  }
}

const server = startServer();
try {
  const base = await server.url;
  const port = Number(new URL(base).port);
  const dragTitle = `One artist, ${dragSize}x${dragSize}: a new stage, then a slider dragged for ${dragSeconds} s (an edit every ${editEveryMs} ms)`;
  const loadTitle = `The page's server under load: ${clients} clients editing for ${seconds} s, ${size}x${size} images`;

  const calmDrag = reportDrag(await dragSession(base, 10, true), dragTitle);
  const calmLoad = await load(base, {});
  reportLoad(loadTitle, calmLoad);

  // The same again while the hostile clients run; they stop when it ends,
  // and in any case a minute after it should have.
  const stop = { done: false };
  const kinds = Object.keys(hostileKinds).length;
  const attack = hostile(port, stop, performance.now() + (dragSeconds + seconds + 60) * 1000);
  const hostileDrag = await dragSession(base, 20, false);
  const hostileLoad = await load(base, calmLoad.after);
  stop.done = true;
  const outcomes = await attack;
  const under = `under a hostile load (${kinds} kinds, ${hostileConnections} connections each)`;
  reportDrag(hostileDrag, `${dragTitle}, ${under}`, calmDrag);
  reportLoad(`${loadTitle}, ${under}`, hostileLoad, calmLoad);
  console.log("\n  hostile requests, through both: how each ended (status, or what the connection did)");
  for (const [kind, ends] of Object.entries(outcomes))
    console.log(`    ${kind.padEnd(40)} ${Object.entries(ends).map(([end, n]) => `${end} x${n}`).join(", ")}`);
} finally {
  server.child.kill("SIGTERM");
  const code = await server.exited;
  if (code !== 0) {
    console.error(`the server exited with ${code}`);
    process.exitCode = 1;
  }
}
