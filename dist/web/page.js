// What the game's pages share: the program's module, loaded after the
// content package, with its console lines in the browser's console; a
// message over the canvas for loading, for a browser without WebGL 2, for a
// lost picture and for the end of the game.
//
//   startProgram({ arguments, preRun, onEnd }) loads morrowgate-data.js and
//   then the program's own script (the shell's <template id="program">), and
//   returns the Module.
'use strict';

const page = {
	canvas: document.getElementById('canvas'),
	message: document.getElementById('message'),
	text: document.getElementById('message-text'),
	button: document.getElementById('message-button'),
};

// Shows a message over the canvas; with a button label, a button that reloads the page.
function showMessage(text, buttonLabel) {
	page.text.textContent = text;
	page.button.hidden = !buttonLabel;
	if (buttonLabel) page.button.textContent = buttonLabel;
	page.message.hidden = !text;
}
page.button.addEventListener('click', () => location.reload());

function hasWebGL2() {
	try {
		return !!document.createElement('canvas').getContext('webgl2');
	} catch {
		return false;
	}
}

// Scripts in the order given, each after the one before it has run.
function loadScripts(sources, done) {
	if (!sources.length) return done();
	const script = document.createElement('script');
	script.src = sources[0];
	script.onload = () => loadScripts(sources.slice(1), done);
	script.onerror = () => showMessage(`${sources[0]} could not be loaded.`, 'Try again');
	document.body.appendChild(script);
}

function startProgram(options) {
	if (!hasWebGL2()) {
		showMessage(
			'Morrowgate needs WebGL 2, which this browser does not give (or has turned off). ' +
				'A recent Firefox, Chrome, Edge or Safari with hardware acceleration on plays it.');
		console.error('page: no WebGL 2');
		return null;
	}
	const started = performance.now();
	const Module = {
		canvas: page.canvas,
		arguments: options.arguments || [],
		preRun: options.preRun ? [options.preRun] : [],
		print: (text) => console.log(text),
		printErr: (text) => console.error(text),
		// Loading progress, as the runtime reports it ("Downloading data... (done/total)").
		setStatus: (status) => {
			const match = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(status);
			if (match) {
				const mb = (bytes) => (Number(bytes) / 1e6).toFixed(1);
				showMessage(`Loading ${mb(match[1])} of ${mb(match[2])} MB`);
			} else if (!status) {
				showMessage('');
			}
		},
		onRuntimeInitialized: () => {
			showMessage('');
			console.log(`page: started in ${Math.round(performance.now() - started)} ms`);
		},
		// Where the program's text explains a failure (platform/web/Dialog.cpp).
		showError: (text) => showMessage(text, 'Try again'),
		onAbort: (what) => showMessage(`The game stopped: ${what}`, 'Try again'),
		onEnd: options.onEnd,
	};
	window.Module = Module;
	// The picture can be lost when the graphics driver resets or the machine
	// runs short of graphics memory; the game's textures and meshes went with it.
	page.canvas.addEventListener('webglcontextlost', (event) => {
		event.preventDefault();
		console.error('page: the WebGL context was lost');
		showMessage('The picture was lost (the graphics driver was reset). Start again to play on.', 'Start again');
	});
	const program = document.getElementById('program').content.querySelector('script');
	loadScripts(['morrowgate-data.js', program.src], () => {});
	return Module;
}
