// Drives a page in headless Chromium as a player would, for the browser tests.
//
//   node drive.mjs --root FOLDER --page PAGE [--size WxH] [--log FILE] [--timeout SECONDS] STEP...
//
// Serves FOLDER on 127.0.0.1 at a free port (scripts/web-serve.mjs), opens
// PAGE in Chromium (WebGL 2 on SwiftShader) and runs the steps in order:
//   wait:REGEX   wait for a console line matching REGEX, after the line the last wait matched
//                ("driver: saw ... at MS ms" tells when, counted from opening the page)
//   press:KEY    press and release a key (a key name: Space, Escape, KeyF, ArrowLeft, ...)
//   down:KEY     hold a key down; up:KEY lets it go
//   shot:FILE    save the canvas as it shows now, as PNG
//   sleep:MS     let the page run for MS milliseconds (for looking at a page; a test waits for lines)
//   frames:MS    count the page's display frames for MS milliseconds and say how far apart they
//                came ("driver: frames N in MS ms, apart: mean A, median M, 95th P, longest L ms")
//   end          wait for the line "runner: end CODE"; the driver exits with CODE after the steps
//                (the first that is not 0, after several pages)
//   save:FOLDER  copy every file the page's program wrote under /out into FOLDER
//   storage:FILE save the site's local storage (where the game keeps the player's files) as JSON
//   open:PAGE    go on to another page of the site in the same browser, which keeps the storage
// Every console line of the page goes to standard output (and to --log FILE),
// with the driver's own lines ("driver: ...", among them each file the page
// fetched and its size). A wait that times out, a page that throws or a
// browser that dies exits with 125. The server and the browser are stopped by
// their process ids however the driver ends.
//
// puppeteer-core comes from MG_WEB_NODE_MODULES (scripts/web.sh --env).
import { spawn } from 'node:child_process';
import { appendFileSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const kChromium = '/usr/bin/chromium';
const kDriverFailed = 125;
const kEndLine = /^runner: end (-?\d+)$/;
const here = dirname(fileURLToPath(import.meta.url));

function usage(message) {
	if (message) console.error(`drive: ${message}`);
	console.error('usage: node drive.mjs --root FOLDER --page PAGE [--size WxH] [--log FILE] [--timeout SECONDS] STEP...');
	process.exit(2);
}

function parseArguments(argv) {
	const options = { size: [640, 480], timeout: 30, steps: [] };
	for (let i = 0; i < argv.length; ++i) {
		const arg = argv[i];
		const value = () => (i + 1 < argv.length ? argv[++i] : usage(`${arg} needs a value`));
		if (arg === '--root') options.root = value();
		else if (arg === '--page') options.page = value();
		else if (arg === '--log') options.log = value();
		else if (arg === '--timeout') options.timeout = Number(value());
		else if (arg === '--size') {
			const match = /^(\d+)x(\d+)$/.exec(value());
			if (!match) usage('--size is WIDTHxHEIGHT');
			options.size = [Number(match[1]), Number(match[2])];
		} else if (arg === 'end') options.steps.push({ kind: 'end' });
		else {
			const match = /^(wait|press|down|up|shot|sleep|frames|save|storage|open):(.+)$/.exec(arg);
			if (!match) usage(`not a step: ${arg}`);
			options.steps.push({ kind: match[1], value: match[1] === 'wait' ? new RegExp(match[2]) : match[2] });
		}
	}
	if (!options.root || !options.page) usage('--root and --page are needed');
	if (!(options.timeout > 0)) usage('--timeout is a number of seconds');
	return options;
}

const options = parseArguments(process.argv.slice(2));
const modules = process.env.MG_WEB_NODE_MODULES;
if (!modules) usage('MG_WEB_NODE_MODULES is not set (scripts/web.sh --env)');
const puppeteer = createRequire(join(modules, 'drive.js'))('puppeteer-core');

// --- What the driver started, stopped whatever happens ------------------------

// Process ids, stopped last to first; the browser leads a process group of
// its own (its GPU and page processes), which goes with it.
const children = [];
const profile = mkdtempSync(join(tmpdir(), 'mg-web-drive.'));

function stopAll() {
	while (children.length) {
		const { pid, group } = children.pop();
		try {
			process.kill(group ? -pid : pid, 'SIGKILL');
		} catch {
			// already gone
		}
	}
	rmSync(profile, { recursive: true, force: true });
}
process.on('exit', stopAll);
for (const signal of ['SIGINT', 'SIGTERM', 'SIGHUP']) process.on(signal, () => process.exit(kDriverFailed));

function say(line) {
	console.log(line);
	if (options.log) appendFileSync(options.log, line + '\n');
}

function fail(message) {
	say(`driver: FAIL ${message}`);
	process.exit(kDriverFailed);
}
process.on('uncaughtException', (error) => fail(error.stack || String(error)));
process.on('unhandledRejection', (error) => fail(error && error.stack ? error.stack : String(error)));

// --- The server ---------------------------------------------------------------

function startServer() {
	return new Promise((resolve, reject) => {
		const server = spawn(process.execPath, [join(here, '../../scripts/web-serve.mjs'), options.root, '0'], {
			stdio: ['ignore', 'pipe', 'inherit'],
		});
		children.push({ pid: server.pid, group: false });
		let output = '';
		server.stdout.on('data', (chunk) => {
			output += chunk;
			const match = /serving (http:\/\/127\.0\.0\.1:\d+\/)/.exec(output);
			if (match) resolve(match[1]);
		});
		server.on('exit', (code) => reject(new Error(`the server ended (${code}) before it listened`)));
	});
}

// --- The page's console, read in order ----------------------------------------

const lines = [];
let cursor = 0;  // where the next wait starts looking
let waiter = null;

function onLine(text) {
	for (const line of text.split('\n')) {
		lines.push(line);
		say(line);
		if (waiter) waiter();
	}
}

function waitFor(pattern, what) {
	return new Promise((resolve) => {
		const timer = setTimeout(() => fail(`no line matching ${what} within ${options.timeout} s`), options.timeout * 1000);
		const look = () => {
			while (cursor < lines.length) {
				const match = pattern.exec(lines[cursor++]);
				if (match) {
					clearTimeout(timer);
					waiter = null;
					resolve(match);
					return;
				}
			}
		};
		waiter = look;
		look();
	});
}

// --- The run ------------------------------------------------------------------

async function main() {
	const base = await startServer();
	const [width, height] = options.size;
	const browser = await puppeteer.launch({
		executablePath: kChromium,
		headless: true,
		userDataDir: profile,
		// WebGL 2 on SwiftShader: ANGLE's software back end, which needs the unsafe flag.
		args: [
			'--no-sandbox',
			'--use-angle=swiftshader',
			'--enable-unsafe-swiftshader',
			'--autoplay-policy=no-user-gesture-required',
			`--window-size=${width},${height}`,
		],
		defaultViewport: { width, height, deviceScaleFactor: 1 },
		env: { ...process.env, HOME: profile, XDG_CONFIG_HOME: profile, XDG_CACHE_HOME: profile },
		handleSIGINT: false,
		handleSIGTERM: false,
		handleSIGHUP: false,
	});
	children.push({ pid: browser.process().pid, group: true });
	browser.on('disconnected', () => fail('the browser went away'));

	const page = await browser.newPage();
	page.on('console', (message) => onLine(message.text()));
	page.on('pageerror', (error) => fail(`the page threw: ${error.message}`));
	page.on('requestfailed', (request) => say(`driver: failed ${request.url()} ${request.failure()?.errorText}`));
	page.on('response', (response) => {
		if (!response.url().startsWith('http')) return;
		const bytes = response.headers()['content-length'] ?? '?';
		say(`driver: fetched ${new URL(response.url()).pathname} ${response.status()} ${bytes} bytes`);
	});
	const started = Date.now();
	await page.goto(new URL(options.page, base).href, { waitUntil: 'load', timeout: options.timeout * 1000 });
	say(`driver: loaded in ${Date.now() - started} ms`);

	let endCode = null;
	for (const step of options.steps) {
		if (step.kind === 'wait') {
			await waitFor(step.value, step.value);
			say(`driver: saw ${step.value} at ${Date.now() - started} ms`);
		} else if (step.kind === 'press') {
			// Held for a few frames, so that a frame loop reading held keys sees it.
			await page.keyboard.press(step.value, { delay: 100 });
			say(`driver: pressed ${step.value}`);
		} else if (step.kind === 'down') {
			await page.keyboard.down(step.value);
			say(`driver: holding ${step.value}`);
		} else if (step.kind === 'up') {
			await page.keyboard.up(step.value);
			say(`driver: let go of ${step.value}`);
		} else if (step.kind === 'shot') {
			const canvas = await page.$('canvas');
			if (!canvas) fail('the page has no canvas');
			writeFileSync(step.value, await canvas.screenshot({ type: 'png' }));
			say(`driver: saved ${step.value}`);
		} else if (step.kind === 'sleep') {
			await new Promise((resolve) => setTimeout(resolve, Number(step.value)));
		} else if (step.kind === 'frames') {
			say(await countFrames(page, Number(step.value)));
		} else if (step.kind === 'end') {
			const match = await waitFor(kEndLine, kEndLine);
			// After several pages the first that failed tells.
			if (!endCode) endCode = Number(match[1]);
		} else if (step.kind === 'save') {
			const saved = await saveOutput(page, step.value);
			say(`driver: saved ${saved} files of the page into ${step.value}`);
		} else if (step.kind === 'storage') {
			const items = await page.evaluate(() => Object.fromEntries(Object.entries(window.localStorage)));
			writeFileSync(step.value, JSON.stringify(items, null, 1) + '\n');
			say(`driver: saved ${Object.keys(items).length} items of the storage into ${step.value}`);
		} else if (step.kind === 'open') {
			await page.goto(new URL(step.value, base).href, { waitUntil: 'load', timeout: options.timeout * 1000 });
			say(`driver: opened ${step.value}`);
		}
	}
	process.exit(endCode ?? 0);
}

// The display frames the page gets over a while, and their spacing.
async function countFrames(page, ms) {
	const times = await page.evaluate(
		(duration) =>
			new Promise((resolve) => {
				const stamps = [];
				const frame = (now) => {
					stamps.push(now);
					if (now - stamps[0] < duration) requestAnimationFrame(frame);
					else resolve(stamps);
				};
				requestAnimationFrame(frame);
			}),
		ms);
	const apart = times.slice(1).map((t, i) => t - times[i]).sort((a, b) => a - b);
	if (!apart.length) return 'driver: frames 0';
	const at = (q) => apart[Math.min(apart.length - 1, Math.floor(q * apart.length))];
	const mean = apart.reduce((a, b) => a + b, 0) / apart.length;
	const f = (v) => v.toFixed(1);
	return `driver: frames ${apart.length} in ${f(times[times.length - 1] - times[0])} ms, apart: mean ${f(mean)}, ` +
		`median ${f(at(0.5))}, 95th ${f(at(0.95))}, longest ${f(apart[apart.length - 1])} ms`;
}

// Every file under the page's /out (Module.FS), copied into the folder with the same relative paths.
async function saveOutput(page, folder) {
	const files = await page.evaluate(() => {
		const FS = window.Module && window.Module.FS;
		if (!FS) return null;
		const found = [];
		const base64 = (bytes) => {
			let text = '';
			for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
			return btoa(text);
		};
		const walk = (path) => {
			for (const name of FS.readdir(path)) {
				if (name === '.' || name === '..') continue;
				const full = `${path}/${name}`;
				if (FS.isDir(FS.stat(full).mode)) walk(full);
				else found.push([full.slice('/out/'.length), base64(FS.readFile(full))]);
			}
		};
		if (FS.analyzePath('/out').exists) walk('/out');
		return found;
	});
	if (files === null) fail('the page has no file system to save from (Module.FS)');
	for (const [name, bytes] of files) {
		if (name.split('/').includes('..')) fail(`the page named a file outside the folder: ${name}`);
		const target = join(folder, name);
		mkdirSync(dirname(target), { recursive: true });
		writeFileSync(target, Buffer.from(bytes, 'base64'));
	}
	return files.length;
}

main();
