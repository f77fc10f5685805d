// Finishes the browser page in the build's bin folder, after the program is linked:
//   --pictures  packages the sprites into one data file per picture set (1x, 2x and each
//               further raster's scale), pictures-SET.data with its loader pictures-SET.js,
//               with emscripten's file packager (PLUM_FILE_PACKAGER); the program's own data
//               file carries no pictures, and the page fetches the set its screen draws.
//   then always: gives every file the page loads a name with its content's hash
//               (NAME.HASH.EXT, so a browser or the service worker may keep it for good and
//               a new page never meets an old program), writes the page (index.html, with
//               the table of those files, their sizes and hashes), the service worker
//               (sw.js, with the build's version), the web app manifest and the icons, and
//               precompresses every file served (NAME.gz and NAME.br beside it).
//   node tools/web_build/finish.mjs --bin DIR --page DIR --assets DIR [--pictures]
import { execFileSync } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const args = process.argv.slice(2);
const option = (name) => {
  const i = args.indexOf(name);
  if (i < 0 || !args[i + 1]) throw new Error(`usage: finish.mjs --bin DIR --page DIR --assets DIR [--pictures] (no ${name})`);
  return path.resolve(args[i + 1]);
};
const bin = option('--bin');
const pageDir = option('--page');
const assets = option('--assets');

const HASHED = /^(.+)\.([0-9a-f]{12})(\.[a-z0-9]+)$/;

// The picture sets: every sprite's 1x file, its 2x file, and its further rasters by scale.
function pictureSets() {
  const manifest = JSON.parse(fs.readFileSync(path.join(assets, 'manifest.json'), 'utf8'));
  const sets = new Map([['1x', { scale: 1, files: new Set() }], ['2x', { scale: 2, files: new Set() }]]);
  const placed = new Set();
  for (const sprite of Object.values(manifest.sprites)) {
    const once = sprite.file;
    const twice = sprite.file2x || sprite.file;
    sets.get('1x').files.add(once);
    sets.get('2x').files.add(twice);
    placed.add(once).add(twice);
    for (const raster of sprite.rasters || []) {
      const name = `x${raster.scale}`;
      if (!sets.has(name)) sets.set(name, { scale: raster.scale, files: new Set(), further: true });
      sets.get(name).files.add(raster.file);
      placed.add(raster.file);
    }
  }
  // A picture no sprite names goes with both sets.
  for (const file of fs.readdirSync(path.join(assets, 'Images'))) {
    const rel = `Images/${file}`;
    if (!placed.has(rel)) { sets.get('1x').files.add(rel); sets.get('2x').files.add(rel); }
  }
  return sets;
}

function packagePictures(sets) {
  const packager = process.env.PLUM_FILE_PACKAGER;
  if (!packager) throw new Error('PLUM_FILE_PACKAGER names emscripten\'s file_packager.py');
  for (const [name, set] of sets) {
    // The packager's SOURCE@TARGET takes a file's own @ written twice.
    const at = (p) => p.replace(/@/g, '@@');
    const files = [...set.files].sort().map((f) => `${at(path.join(assets, f))}@${at('/assets/' + f)}`);
    execFileSync('python3', [packager, path.join(bin, `pictures-${name}.data`), '--preload', ...files,
      `--js-output=${path.join(bin, `pictures-${name}.js`)}`], { stdio: ['ignore', 'ignore', 'inherit'], cwd: bin });
  }
}

const sha256 = (bytes) => crypto.createHash('sha256').update(bytes).digest('hex');

// Copies bin/NAME to bin/NAME.HASH.EXT (or a text in its place); answers its table entry.
function hashed(name, bytes = fs.readFileSync(path.join(bin, name))) {
  const digest = sha256(bytes);
  const ext = path.extname(name);
  const url = `${name.slice(0, -ext.length)}.${digest.slice(0, 12)}${ext}`;
  fs.writeFileSync(path.join(bin, url), bytes);
  return { url, size: bytes.length, sha256: digest };
}

function compress(file) {
  const bytes = fs.readFileSync(file);
  fs.writeFileSync(file + '.gz', zlib.gzipSync(bytes, { level: 9 }));
  fs.writeFileSync(file + '.br', zlib.brotliCompressSync(bytes, {
    params: {
      [zlib.constants.BROTLI_PARAM_QUALITY]: 11,
      [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
    },
  }));
}

const sets = pictureSets();
if (args.includes('--pictures')) packagePictures(sets);

const files = {};
for (const name of ['plumparade.js', 'plumparade.wasm', 'plumparade.data']) files[name] = hashed(name);
const pictures = {};
for (const [name, set] of sets) {
  pictures[name] = {
    scale: set.scale, further: !!set.further,
    js: hashed(`pictures-${name}.js`), data: hashed(`pictures-${name}.data`),
  };
}
files['page.js'] = hashed('page.js', fs.readFileSync(path.join(pageDir, 'page.js')));
const version = sha256(JSON.stringify({ files, pictures })).slice(0, 12);
const build = { version, files, pictures };

// The page: the table of files inline, so the page and the files it names always agree.
const template = fs.readFileSync(path.join(pageDir, 'index.html'), 'utf8');
const tag = '<script src="page.js"></script>';
if (!template.includes(tag)) throw new Error(`index.html has no ${tag}`);
fs.writeFileSync(path.join(bin, 'index.html'), template.replace(tag,
  `<script>window.plumBuild = ${JSON.stringify(build)};</script>\n<script src="${files['page.js'].url}"></script>`));

// The service worker keeps the page's shell (what every device loads) when it installs;
// the page hands it the picture set it loaded.
const icons = fs.readdirSync(path.join(assets, 'Web')).sort();
for (const icon of icons) fs.copyFileSync(path.join(assets, 'Web', icon), path.join(bin, icon));
fs.copyFileSync(path.join(pageDir, 'manifest.webmanifest'), path.join(bin, 'manifest.webmanifest'));
// The icons are not in it: the browser takes the ones it shows when the page is installed.
const shell = ['./', 'manifest.webmanifest', 'favicon.png', ...Object.values(files).map((f) => f.url)];
const worker = fs.readFileSync(path.join(pageDir, 'sw.js'), 'utf8');
if (!worker.includes('__PLUM_BUILD__')) throw new Error('sw.js has no __PLUM_BUILD__');
fs.writeFileSync(path.join(bin, 'sw.js'), worker.replace('__PLUM_BUILD__', JSON.stringify({ version, shell })));

// Hashed files of earlier builds go; everything served gets its compressed copies.
const current = new Set(shell.concat(icons, Object.values(pictures).flatMap((p) => [p.js.url, p.data.url])));
for (const file of fs.readdirSync(bin)) {
  const base = file.replace(/\.(gz|br)$/, '');
  if (HASHED.test(base) && !current.has(base)) fs.rmSync(path.join(bin, file));
}
for (const file of [...current].filter((f) => f !== './').concat(['index.html', 'sw.js']))
  compress(path.join(bin, file));
console.log(`page ${version}: ${Object.keys(pictures).length} picture sets, ${current.size} files`);
