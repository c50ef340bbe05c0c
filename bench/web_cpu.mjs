// The browser page's figures, in headless Chromium on this machine:
//   - bytes over the wire for a first visit (a fresh profile: no cache, no service worker), and
//     what each file weighed (the Content-Encoding the server chose);
//   - navigation to the first frame on the canvas, with the player's gesture as soon as the
//     page can take one (target 300 ms or less);
//   - CPU while the options menu animates for 20 s (target: the tab and the GPU process 5 % of
//     a core or less), from the CPU times in /proc of every Chromium process, by its type, with
//     the pictures presented and the game's sleeps (each a timer that wakes the tab) a second.
//
//   node bench/web_cpu.mjs [SITE_DIR] [SECONDS] [RUNS] [--no-floor] [--trace FILE]
//       SITE_DIR default build/web/site (./web --build-only makes it); SECONDS default 20;
//       RUNS of the first-visit measure, default 5.
//       The same run measures the floor too (--no-floor leaves it out): the same CPU measure of
//       pages that do no more than Chromium must (an empty page; a 320 x 200 canvas drawn 24.4
//       times a second as the menu is, with one timer a picture, and with two as the game
//       sleeps), and says how far the page is above the last (target: within 0.5 % of a core).
//       --trace FILE: 5 s of Chromium's trace of the menu into FILE (JSON, for a trace viewer),
//       and the tasks a second of the tab's main thread and of the GPU process's compositor.
//       --ghost VEXAR_BINARY: also the CPU in play with the ghost off and on, in turn in the same
//       run: the Fast winning route (recorded by VEXAR_BINARY) kept as the best, and watched at
//       1x from its link through sector 1, its ghost ("Your best", the route itself) stepped and
//       drawn on every picture where its hero is; SECONDS of each, twice each.
//
// Needs tests/web's playwright-core (npm ci there, or a run of the browser test) and Debian's
// chromium. The site is served by tools/serve_web.py, as ./web serves it.
import {spawn} from 'node:child_process';
import {readdirSync, readFileSync, writeFileSync} from 'node:fs';
import {join, resolve} from 'node:path';

import {deflateSync} from 'node:zlib';

import {launchBrowser, root, routeAsBest, sleep} from '../tests/web/harness.mjs';

const flags = process.argv.slice(2);
const traceAt = flags.indexOf('--trace');
const tracePath = traceAt >= 0 ? flags.splice(traceAt, 2)[1] : '';
const ghostAt = flags.indexOf('--ghost');
const ghostBinary = ghostAt >= 0 ? resolve(flags.splice(ghostAt, 2)[1] || '') : '';
const noFloorAt = flags.indexOf('--no-floor');
const floor = !(noFloorAt >= 0 && flags.splice(noFloorAt, 1).length > 0);
if (flags.indexOf('--floor') >= 0) flags.splice(flags.indexOf('--floor'), 1);  // the default now
if (traceAt >= 0 && !tracePath) {
  console.error('web_cpu: --trace needs a file');
  process.exit(2);
}
const site = resolve(flags[0] || join(root, 'build/web/site'));
const seconds = Number(flags[1] || 20);
const runs = Number(flags[2] || 5);
const kClockTicks = 100;  // USER_HZ: /proc's CPU times are in hundredths of a second

// The server, as ./web runs it; its log (one line a request, with the bytes it sent) is the
// measure of what went over the wire.
function serve() {
  const server = spawn(
      'python3', [join(root, 'tools/serve_web.py'), site, '--port', '0'],
      {stdio: ['ignore', 'pipe', 'pipe']});
  const log = [];
  let partial = '';
  server.stderr.on('data', (chunk) => {
    partial += chunk;
    const lines = partial.split('\n');
    partial = lines.pop();
    for (const line of lines) {
      const match = line.match(/"GET (\S+)" (\d+) (\S+) (\d+)$/);
      if (match)
        log.push({path: match[1], status: match[2], coding: match[3], bytes: Number(match[4])});
    }
  });
  return new Promise((done, fail) => {
    let text = '';
    server.stdout.on('data', (chunk) => {
      text += chunk;
      const match = text.match(/http:\/\/[^/]+\//);
      if (match) done({server, url: match[0], log});
    });
    server.on('exit', (code) => fail(new Error(`the server ended (${code})`)));
  });
}

// Every process below this one (Chromium's browser, renderers, GPU and utility processes), with
// its type and its CPU time so far in seconds.
function chromiumProcesses() {
  const parents = new Map();
  const cpu = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parents.set(Number(name), Number(fields[1]));
      cpu.set(Number(name), (Number(fields[11]) + Number(fields[12])) / kClockTicks);
    } catch {
      // gone meanwhile
    }
  }
  const isOurs = (pid) => {
    for (let p = pid; p > 1; p = parents.get(p) ?? 0) {
      if (p === process.pid) return true;
    }
    return false;
  };
  const result = new Map();
  for (const [pid, seconds] of cpu) {
    if (pid === process.pid || !isOurs(pid)) continue;
    let command = '';
    try {
      command = readFileSync(`/proc/${pid}/cmdline`, 'utf8');
    } catch {
      continue;
    }
    if (!command.includes('chrom')) continue;
    const type = (command.match(/--type=([a-z-]+)/) || [null, 'browser'])[1];
    const sub = (command.match(/--utility-sub-type=([\w.]+)/) || [null, ''])[1];
    result.set(pid, {type: sub ? `${type} (${sub})` : type, seconds});
  }
  return result;
}

function cpuBetween(before, after, wall_s) {
  const byType = {};
  for (const [pid, {type, seconds}] of after) {
    const spent = seconds - (before.get(pid)?.seconds ?? 0);
    byType[type] = (byType[type] ?? 0) + spent / wall_s;
  }
  return byType;
}

// The CPU of every Chromium process over `seconds` of `page` doing what it does, by type.
async function cpuOver(seconds) {
  const before = chromiumProcesses();
  const wall0 = performance.now();
  await sleep(seconds * 1000);
  const after = chromiumProcesses();
  const wall_s = (performance.now() - wall0) / 1000;
  return {byType: cpuBetween(before, after, wall_s), wall_s};
}

const percent = (share) => (share * 100).toFixed(1);
const tabAndGpu = (byType) => (byType['renderer'] ?? 0) + (byType['gpu-process'] ?? 0);

// Pages that do no more than Chromium must, laid out as the game's page is (a 320 x 200 canvas
// as large as 4:3 allows in 1000 x 640, sharp pixels, drawn as the page draws it): the floor
// under the page's figure. The canvas's picture changes as the menu's does, 24.4 times a second
// in a small rectangle (a walker moving 2 pixels).
const floorStyle = '<style>html,body{margin:0;height:100%;background:#000;overflow:hidden}' +
    '#stage{position:fixed;inset:0;display:flex;align-items:center;justify-content:center}' +
    'canvas{width:853px;height:640px;image-rendering:pixelated}</style>';
function floorPage(timersAPicture) {
  return `<!doctype html><html><head>${floorStyle}</head><body><div id="stage">
<canvas id="screen" width="320" height="200"></canvas></div><script>
const context = document.getElementById('screen').getContext('2d', {alpha: false, desynchronized: true});
const image = context.createImageData(320, 200);
const pixels = new Uint32Array(image.data.buffer);
let x = 70;
function picture() {
  pixels.fill(0xff000000);
  x = x > 300 ? 70 : x + 2;
  for (let y = 184; y < 193; ++y) pixels.fill(0xffaaaa00, y * 320 + x, y * 320 + x + 8);
  context.putImageData(image, 0, 0, x - 2, 184, 10, 9);
  if (${timersAPicture} === 1) setTimeout(picture, 41);
  else setTimeout(() => setTimeout(picture, 21), 20);
}
picture();
</script></body></html>`;
}
const floorPages = [
  ['an empty page', `<!doctype html><html><head>${floorStyle}</head><body></body></html>`],
  ['the canvas, 24.4 pictures a second, a timer each', floorPage(1)],
  ['the same with two timers a picture, as the game sleeps', floorPage(2)],
];

// The floor pages' CPU (tab + GPU, share of a core), the last one's returned: what the page's
// own figure is held against.
async function measureFloor(browser) {
  console.log(`the floor: pages that only draw, CPU over ${seconds} s, % of a core (tab + GPU):`);
  let last = 0;
  for (const [what, html] of floorPages) {
    const context = await browser.newContext({viewport: {width: 1000, height: 640}});
    const page = await context.newPage();
    await page.setContent(html);
    await sleep(1000);
    const {byType} = await cpuOver(seconds);
    last = tabAndGpu(byType);
    console.log(`  ${what}: ${percent(last)} (tab ${
        percent(byType['renderer'] ?? 0)}, GPU ${percent(byType['gpu-process'] ?? 0)})`);
    await context.close();
  }
  return last;
}

// 5 s of Chromium's trace while the menu animates, written to `path`; the tasks a second of
// the tab's main thread and of the GPU process's compositor thread.
async function traceMenu(browser, path) {
  const session = await browser.newBrowserCDPSession();
  const events = [];
  session.on('Tracing.dataCollected', (data) => events.push(...data.value));
  const complete = new Promise((done) => session.once('Tracing.tracingComplete', done));
  await session.send('Tracing.start', {
    transferMode: 'ReportEvents',
    traceConfig: {
      includedCategories: ['toplevel', 'blink', 'cc', 'viz', 'gpu', 'disabled-by-default-devtools.timeline'],
    },
  });
  const trace_s = 5;
  await sleep(trace_s * 1000);
  await session.send('Tracing.end');
  await complete;
  writeFileSync(path, JSON.stringify({traceEvents: events}));
  const names = new Map();
  for (const e of events) {
    if (e.ph === 'M' && e.name === 'thread_name') names.set(`${e.pid}:${e.tid}`, e.args.name);
  }
  const tasks = new Map();
  for (const e of events) {
    if (e.ph !== 'X' || e.name !== 'ThreadControllerImpl::RunTask') continue;
    const thread = names.get(`${e.pid}:${e.tid}`);
    if (thread !== 'CrRendererMain' && thread !== 'VizCompositorThread') continue;
    const key = `${e.pid}:${e.tid}`;
    const entry = tasks.get(key) ?? {thread, count: 0, busy_us: 0};
    entry.count += 1;
    entry.busy_us += e.dur ?? 0;
    tasks.set(key, entry);
  }
  console.log(`the trace of ${trace_s} s of the menu: ${path}`);
  for (const {thread, count, busy_us} of [...tasks.values()].filter((t) => t.count > 10)) {
    console.log(`  ${thread}: ${(count / trace_s).toFixed(0)} tasks a second, ${
        (busy_us / 1000 / trace_s).toFixed(1)} ms a second (with the trace's own cost)`);
  }
}

// A first visit: the bytes on the wire (headers included, the service worker's own fetches
// too) and the time from navigation to the first frame, the gesture given as soon as the page
// asks for it.
async function firstVisit(browser, url, log) {
  const context = await browser.newContext({viewport: {width: 1000, height: 640}});
  const page = await context.newPage();
  const first = log.length;
  await page.goto(url);
  await page.waitForFunction(
      () => typeof VexarPage !== 'undefined' && VexarPage.stats.ready_ms > 0, null,
      {timeout: 30000, polling: 5});
  await page.mouse.click(500, 320);
  await page.waitForFunction(
      () => VexarPage.stats.firstFrame_ms > 0, null, {timeout: 10000, polling: 5});
  const stats = await page.evaluate(() => VexarPage.stats);
  // What the service worker fetches after the page has loaded counts too.
  await page.waitForFunction(async () => {
    const registration = navigator.serviceWorker && await navigator.serviceWorker.getRegistration();
    return !registration || registration.active !== null;
  }, null, {timeout: 10000});
  await sleep(500);
  const requests = log.slice(first);
  await context.close();
  return {
    bytes: requests.reduce((sum, r) => sum + r.bytes, 0),
    requests,
    ready_ms: stats.ready_ms,
    firstFrame_ms: stats.firstFrame_ms
  };
}

// The options menu after the title tune: the page's own scene when it tells it, else the
// prompt at the bottom of the credits screen and then Enter.
async function reachMenu(page) {
  await page.waitForFunction(() => VexarPage.stats.firstFrame_ms > 0, null, {timeout: 10000});
  await page.waitForFunction(() => {
    const screen = VexarPage.readScreen();
    return screen.slice(184 * 320, 192 * 320).some((c) => c > 0);
  }, null, {timeout: 30000, polling: 200});
  await page.keyboard.press('Enter');
  await page.waitForFunction(
      () => VexarPage.readScreen()[64 * 320 + 200] === 2, null, {timeout: 10000, polling: 100});
}

// The route watched at 1x, its best the route itself, with the ghost `ghost` ('off' or 'best'):
// the CPU of the tab and the GPU process over `seconds` of sector 1.
async function playCpu(browser, url, best, ghost) {
  const context = await browser.newContext({viewport: {width: 1000, height: 640}});
  await context.addInitScript(([settings, splits, capsule]) => {
    localStorage.setItem('vexar.toml', settings);
    localStorage.setItem('vexar.splits.toml', splits);
    localStorage.setItem('vexar.splits/best-fast.vxs', capsule);
  }, [`[play]\nghost = "${ghost}"\n`, best.splits.text, best.route]);
  const page = await context.newPage();
  await page.goto(url + '#run=' + deflateSync(Buffer.from(best.route)).toString('base64url'));
  await page.waitForFunction(() => !!VexarPage.stats.verdict, null, {timeout: 30000});
  await page.click('#overlay-watch-1');
  await page.waitForFunction(() => VexarPage.scene() === 'sector1', null, {timeout: 30000, polling: 100});
  await sleep(500);
  const {byType} = await cpuOver(seconds);
  const drawn = await page.evaluate(() => !!VexarPage.play().ghost);
  await context.close();
  return {cpu: tabAndGpu(byType), drawn};
}

async function ghostCost(browser, url) {
  const best = routeAsBest(ghostBinary, resolve(root, 'build'));
  if (best.problem) throw new Error(best.problem);
  const runs = {off: [], best: []};
  let drawn = true;
  for (const ghost of ['off', 'best', 'off', 'best']) {
    const {cpu, drawn: shown} = await playCpu(browser, url, best, ghost);
    runs[ghost].push(cpu);
    if (ghost === 'best') drawn = drawn && shown;
  }
  const mean = (values) => values.reduce((a, b) => a + b, 0) / values.length;
  console.log(`CPU in play (the winning route watched at 1x, sector 1, ${seconds} s each), tab + GPU:`);
  console.log(`  ghost off: ${runs.off.map(percent).join(', ')} % of a core`);
  console.log(`  ghost on (your best, drawn ${drawn ? 'at every look' : 'NOT always'}): ${
      runs.best.map(percent).join(', ')} % of a core`);
  const over = mean(runs.best) - mean(runs.off);
  console.log(`  the ghost costs ${over >= 0 ? '+' : ''}${percent(over)} of a core`);
}

async function main() {
  const {server, url, log} = await serve();
  const browser = await launchBrowser();
  try {
    const visits = [];
    for (let i = 0; i < runs; ++i) visits.push(await firstVisit(browser, url, log));
    console.log('first visit, over the wire (bytes sent, headers included):');
    for (const r of visits[0].requests)
      console.log(`  ${r.path} ${r.status} ${r.coding} ${r.bytes}`);
    const sorted = (values) => [...values].sort((a, b) => a - b);
    const median = (values) => sorted(values)[Math.floor(values.length / 2)];
    console.log(`  total ${visits[0].bytes} bytes`);
    const frames = visits.map((v) => v.firstFrame_ms);
    console.log(
        `navigation to ready: median ${median(visits.map((v) => v.ready_ms)).toFixed(0)} ms`);
    console.log(`navigation to the first frame (gesture at once): ${runs} runs, best ${
        sorted(frames)[0].toFixed(0)}, median ${median(frames).toFixed(0)}, worst ${
        sorted(frames)[runs - 1].toFixed(0)} ms`);

    const context = await browser.newContext({viewport: {width: 1000, height: 640}});
    const page = await context.newPage();
    await page.goto(url);
    await page.waitForFunction(() => VexarPage.stats.ready_ms > 0, null, {timeout: 30000});
    await page.mouse.click(500, 320);
    await reachMenu(page);
    await sleep(1000);
    const counts = () => page.evaluate(() => [VexarPage.stats.presents, VexarPage.stats.sleeps]);
    const [presents0, sleeps0] = await counts();
    const {byType, wall_s} = await cpuOver(seconds);
    const [presents1, sleeps1] = await counts();
    console.log(`CPU while the menu animates (${wall_s.toFixed(1)} s), % of a core:`);
    for (const [type, share] of Object.entries(byType).sort((a, b) => b[1] - a[1])) {
      console.log(`  ${type}: ${percent(share)}`);
    }
    const total = Object.values(byType).reduce((a, b) => a + b, 0);
    const stats = await page.evaluate(() => VexarPage.stats);
    console.log(`  tab + GPU process: ${percent(tabAndGpu(byType))} (target 5.0); all of Chromium ${
        percent(total)}`);
    // (A page older than the count of sleeps has none to tell.)
    const sleeps = typeof sleeps0 === 'number' ? ((sleeps1 - sleeps0) / wall_s).toFixed(1) : '?';
    console.log(`  a second: ${((presents1 - presents0) / wall_s).toFixed(1)} pictures presented, ${
        sleeps} sleeps of the game (timers that wake the tab)`);
    console.log(`  sound ${stats.audio}, underruns ${stats.underruns}`);
    if (tracePath) await traceMenu(browser, tracePath);
    await context.close();
    if (ghostBinary) await ghostCost(browser, url);
    // The floor in the same run, side by side (--no-floor leaves it out).
    if (floor) {
      const floorCpu = await measureFloor(browser);
      const over = tabAndGpu(byType) - floorCpu;
      console.log(`the page against the floor's canvas with two timers a picture: ${
          over >= 0 ? '+' : ''}${percent(over)} of a core (target within 0.5)`);
    }
    const firstVisit_kB = visits[0].bytes / 1000;
    console.log(`first visit ${firstVisit_kB.toFixed(1)} kB (target 120), first frame median ${
        median(frames).toFixed(0)} ms (target 300)`);
  } finally {
    await browser.close();
    server.kill();
  }
}

main().catch((error) => {
  console.error(`web_cpu: ${error.stack || error}`);
  process.exit(1);
});
