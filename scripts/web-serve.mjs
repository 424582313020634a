// Serves one folder to this machine's browser: node web-serve.mjs FOLDER [PORT]
// Listens on 127.0.0.1 only (port 0 or none: a free one) and prints
// "serving http://127.0.0.1:PORT/" once it listens. Only GET and HEAD of
// regular files inside FOLDER are answered; a folder answers with its
// index.html. Nothing is cached, so a rebuilt page is always the one shown.
import { createReadStream, realpathSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, sep } from 'node:path';

const kTypes = {
	'.html': 'text/html; charset=utf-8',
	'.js': 'text/javascript; charset=utf-8',
	'.mjs': 'text/javascript; charset=utf-8',
	'.wasm': 'application/wasm',
	'.data': 'application/octet-stream',
	'.json': 'application/json',
	'.png': 'image/png',
	'.txt': 'text/plain; charset=utf-8',
	'.css': 'text/css; charset=utf-8',
};

const [folder, portArg] = process.argv.slice(2);
if (!folder) {
	console.error('usage: node web-serve.mjs FOLDER [PORT]');
	process.exit(2);
}
const root = realpathSync(folder);
const port = portArg === undefined || portArg === '' ? 0 : Number(portArg);
if (!Number.isInteger(port) || port < 0 || port > 65535) {
	console.error(`web-serve: not a port: ${portArg}`);
	process.exit(2);
}

// The file a request names, or null when it names nothing inside the folder
// (a path with .. or a link that leads out of it, a missing file).
function resolve(urlPath) {
	let relative;
	try {
		relative = decodeURIComponent(urlPath);
	} catch {
		return null;
	}
	if (relative.includes('\0')) return null;
	let file;
	try {
		file = realpathSync(join(root, relative));
		if (file !== root && !file.startsWith(root + sep)) return null;
		if (statSync(file).isDirectory()) file = realpathSync(join(file, 'index.html'));
		if (!file.startsWith(root + sep) || !statSync(file).isFile()) return null;
	} catch {
		return null;
	}
	return file;
}

const server = createServer((request, response) => {
	const url = new URL(request.url, 'http://127.0.0.1');
	if (request.method !== 'GET' && request.method !== 'HEAD') {
		response.writeHead(405, { Allow: 'GET, HEAD' }).end();
		return;
	}
	const file = resolve(url.pathname);
	if (!file) {
		response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
		return;
	}
	response.writeHead(200, {
		'Content-Type': kTypes[extname(file)] || 'application/octet-stream',
		'Content-Length': statSync(file).size,
		'Cache-Control': 'no-store',
		// Cross-origin isolation, which a page with threads would need.
		'Cross-Origin-Opener-Policy': 'same-origin',
		'Cross-Origin-Embedder-Policy': 'require-corp',
	});
	if (request.method === 'HEAD') response.end();
	else createReadStream(file).pipe(response);
});
server.listen(port, '127.0.0.1', () => {
	console.log(`serving http://127.0.0.1:${server.address().port}/`);
});
for (const signal of ['SIGINT', 'SIGTERM']) process.on(signal, () => process.exit(0));
