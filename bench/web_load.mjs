// A bounded load on napsheen-preview --serve, as several artists editing at
// once: each client makes an edit, asks for its quick image and then its full
// one, and now and then edits again before the full image has come (as a
// dragged slider does), abandoning that request. Reports what was served,
// what failed (expected: nothing) and the latency percentiles of the quick
// and the full images.
//
// Then the same again under a hostile load, as any web page the user visits
// or a rogue local program could make it: renders at every cap from another
// site and through a rebound name, slow clients that send a header line a
// second, gigabyte bodies, and maximal renders abandoned after 300 ms, each
// by 4 connections, made again 50 ms after each ends until the time is up. Reports how each was answered and the
// well-behaved clients' latency beside the first run's. Only 127.0.0.1 is
// spoken to; every hostile connection is bounded in count and time.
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

// Each page's edits are numbered on from the last run's: an older number would be a stale edit.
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
// resolves with the answer's status line ("" when the server closed without
// one), or "abandoned" when `abandonMs` passed first.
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
    socket.on("connect", () => {
      socket.write(head);
      if (more) timer = setInterval(() => socket.write(more()), everyMs);
    });
    socket.on("data", (chunk) => {
      answer += chunk;
      if (answer.includes("\r\n")) finish(answer.slice(9, 12));
    });
    socket.on("error", () => finish(answer ? answer.slice(9, 12) : "closed"));
    socket.on("close", () => finish(answer ? answer.slice(9, 12) : "closed"));
  });
}

const hostileKinds = {
  "render from another site": (port) =>
    raw(port, `GET ${maximal} HTTP/1.1\r\nHost: 127.0.0.1:${port}\r\nSec-Fetch-Site: cross-site\r\nOrigin: http://evil.example\r\n\r\n`),
  "render through a rebound name": (port) =>
    raw(port, `GET ${maximal} HTTP/1.1\r\nHost: evil.example:${port}\r\n\r\n`),
  "slow client, a header line a second": (port) => {
    let line = 0;
    return raw(port, `GET /api/status HTTP/1.1\r\nHost: 127.0.0.1:${port}\r\n`, {
      everyMs: 1000,
      more: () => `X-Slow-${line++}: 1\r\n`,
    });
  },
  "gigabyte body": (port) => {
    const megabyte = Buffer.alloc(1 << 20, 120);
    return raw(port, `POST /api/render HTTP/1.1\r\nHost: 127.0.0.1:${port}\r\nContent-Length: 1073741824\r\n\r\n`, {
      everyMs: 10,
      more: () => megabyte,
    });
  },
  "maximal render abandoned after 300 ms": (port) =>
    raw(port, `GET ${maximal}&client=gone HTTP/1.1\r\nHost: 127.0.0.1:${port}\r\n\r\n`, { abandonMs: 300 }),
};

// Each kind by `count` connections at once, each made again 50 ms after it
// ends (at most 400 times), until `deadline`.
async function hostile(port, deadline, count = 4) {
  const outcomes = {};
  const actors = [];
  for (const [kind, attempt] of Object.entries(hostileKinds)) {
    outcomes[kind] = {};
    for (let i = 0; i < count; i += 1)
      actors.push((async () => {
        for (let made = 0; made < 400 && performance.now() < deadline; made += 1) {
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

function report(title, elapsed, status, baseline) {
  console.log(`\n== ${title} ==`);
  console.log(`  requests served ${tally.served} (${(tally.served / elapsed).toFixed(1)}/s), superseded by a newer edit ${tally.superseded}, ` +
    `abandoned by the client ${tally.abandoned}, failures ${tally.failures}${tally.failures ? ` (${tally.failed.slice(0, 5).join(", ")})` : ""}`);
  console.log(`  server: renders run ${status.renders_done}, stopped early ${status.renders_stopped}, refused as too busy ${status.refused_busy}`);
  console.log(`  latency, ms       p50      p90      p99      max   count${baseline ? "   p50 / unloaded p50" : ""}`);
  for (const [name, key] of [["quick image", "quick"], ["full image", "full"]]) {
    const values = tally[key];
    const cells = [50, 90, 99, 100].map((p) => percentile(values, p).toFixed(0).padStart(8));
    const ratio = baseline ? `   ${(percentile(values, 50) / percentile(baseline[key], 50)).toFixed(2).padStart(8)}` : "";
    console.log(`  ${name.padEnd(13)}${cells.join(" ")} ${String(values.length).padStart(7)}${ratio}`);
  }
}

async function phase(base, withHostile) {
  tally = newTally();
  const port = Number(new URL(base).port);
  const started = performance.now();
  const deadline = started + seconds * 1000;
  const [outcomes] = await Promise.all([
    withHostile ? hostile(port, deadline) : Promise.resolve(null),
    ...Array.from({ length: clients }, (_, i) => client(base, i, deadline)),
  ]);
  const elapsed = (performance.now() - started) / 1000;
  const status = await (await fetch(`${base}api/status`)).json();
  return { elapsed, status, outcomes };
}

const server = startServer();
try {
  const base = await server.url;
  const calm = await phase(base, false);
  report(`The page's server under load: ${clients} clients editing for ${seconds} s, ${size}x${size} images`, calm.elapsed, calm.status);
  const baseline = tally;
  const attacked = await phase(base, true);
  const since = Object.fromEntries(Object.entries(attacked.status).map(([key, value]) => [key, value - (calm.status[key] || 0)]));
  report(`The same under a hostile load (5 kinds, 4 connections each, for the same ${seconds} s)`, attacked.elapsed, since, baseline);
  console.log("  hostile requests: how each ended (status, or what the connection did)");
  for (const [kind, ends] of Object.entries(attacked.outcomes))
    console.log(`    ${kind.padEnd(40)} ${Object.entries(ends).map(([end, n]) => `${end} ×${n}`).join(", ")}`);
} finally {
  server.child.kill("SIGTERM");
  const code = await server.exited;
  if (code !== 0) {
    console.error(`the server exited with ${code}`);
    process.exitCode = 1;
  }
}
