// A bounded load on napsheen-preview --serve, as several artists editing at
// once: each client makes an edit, asks for its quick image and then its full
// one, and now and then edits again before the full image has come (as a
// dragged slider does), abandoning that request. Reports what was served,
// what failed (expected: nothing) and the latency percentiles of the quick
// and the full images. Before that, one artist alone at 400x400: the first
// images of a new stage, a slider dragged as the page streams it (the
// latency from each edit to the first image that shows it, p50 and p95),
// and the time from the release to the full image. Only 127.0.0.1 is
// spoken to.
//
// Usage: node bench/web_load.mjs NAPSHEEN_PREVIEW [CLIENTS] [SECONDS]
import { spawn } from "node:child_process";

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

async function image(base, look, quality, generation) {
  const started = performance.now();
  const response = await fetch(`${base}api/render?${look}&size=${dragSize}&quality=${quality}&client=artist&gen=${generation}`);
  await response.arrayBuffer();
  if (response.status !== 200) throw new Error(`the ${quality} image of ${look} answered ${response.status}`);
  return performance.now() - started;
}

async function dragSession(base) {
  let generation = 0;
  const firstQuick = await image(base, "retro-weight=0.2", "quick", ++generation);
  const firstFull = await image(base, "retro-weight=0.2", "full", generation);
  // A stage edit (a ray-changing one) after the first: the same, a new stage.
  const stageQuick = await image(base, "retro-weight=0.2&camera-angle=10", "quick", ++generation);
  const stageFull = await image(base, "retro-weight=0.2&camera-angle=10", "full", generation);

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
    await image(base, `retro-weight=${value.toFixed(4)}&camera-angle=10`, "quick", ++generation);
    const shown = performance.now();
    for (let e = covered; e < newest; e += 1) latencies.push(shown - edits[e]);
    covered = newest;
    images += 1;
  }
  clearInterval(timer);
  const released = performance.now();
  const last = `retro-weight=${(value + 0.001).toFixed(4)}&camera-angle=10`;
  await image(base, last, "quick", ++generation);
  await image(base, last, "full", generation);
  const releaseToFull = performance.now() - released;
  return { firstQuick, firstFull, stageQuick, stageFull, latencies, images, releaseToFull };
}

function reportDrag(d) {
  const p50 = percentile(d.latencies, 50);
  const p95 = percentile(d.latencies, 95);
  console.log(`\n== One artist, ${dragSize}x${dragSize}: a new stage, then a slider dragged for ${dragSeconds} s (an edit every ${editEveryMs} ms) ==`);
  console.log(`  first images of the server's stage: quick ${d.firstQuick.toFixed(0)} ms, full ${d.firstFull.toFixed(0)} ms`);
  console.log(`  a new stage (camera edit):          quick ${d.stageQuick.toFixed(0)} ms, full ${d.stageFull.toFixed(0)} ms`);
  console.log(`  drag: ${d.images} images (${(d.images / dragSeconds).toFixed(1)}/s); edit to image p50 ${p50.toFixed(0)} ms, ` +
    `p95 ${p95.toFixed(0)} ms  (goal p95 < 100 ms)`);
  console.log(`  release to the full image: ${d.releaseToFull.toFixed(0)} ms  (goal < 1000 ms)`);
  console.log(`  ratios: new stage's quick / drag p95 ${(d.stageQuick / p95).toFixed(1)}x, ` +
    `new stage's full / release to full ${(d.stageFull / d.releaseToFull).toFixed(1)}x`);
}

const tally = { served: 0, superseded: 0, abandoned: 0, failures: 0, quick: [], full: [], failed: [] };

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

async function client(base, index, deadline) {
  const next = random(index + 1);
  for (let generation = 1; performance.now() < deadline; generation += 1) {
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

function percentile(values, p) {
  if (values.length === 0) return NaN;
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
}

const server = startServer();
try {
  const base = await server.url;
  reportDrag(await dragSession(base));
  const started = performance.now();
  const deadline = started + seconds * 1000;
  await Promise.all(Array.from({ length: clients }, (_, i) => client(base, i, deadline)));
  const elapsed = (performance.now() - started) / 1000;
  const status = await (await fetch(`${base}api/status`)).json();

  console.log(`\n== The page's server under load: ${clients} clients editing for ${seconds} s, ${size}x${size} images ==`);
  console.log(`  requests served ${tally.served} (${(tally.served / elapsed).toFixed(1)}/s), superseded by a newer edit ${tally.superseded}, ` +
    `abandoned by the client ${tally.abandoned}, failures ${tally.failures}${tally.failures ? ` (${tally.failed.slice(0, 5).join(", ")})` : ""}`);
  console.log(`  server: renders run ${status.renders_done}, stopped early ${status.renders_stopped}, refused as too busy ${status.refused_busy}`);
  console.log("  latency, ms       p50      p90      p99      max   count");
  for (const [name, values] of [["quick image", tally.quick], ["full image", tally.full]]) {
    const cells = [50, 90, 99, 100].map((p) => percentile(values, p).toFixed(0).padStart(8));
    console.log(`  ${name.padEnd(13)}${cells.join(" ")} ${String(values.length).padStart(7)}`);
  }
} finally {
  server.child.kill("SIGTERM");
  const code = await server.exited;
  if (code !== 0) {
    console.error(`the server exited with ${code}`);
    process.exitCode = 1;
  }
}
