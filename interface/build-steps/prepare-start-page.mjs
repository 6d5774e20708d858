// Prepares the built start page's scripts. The build (`npm run build`) first has the builder merge the
// small chunks its code splitting leaves (NG_BUILD_OPTIMIZE_CHUNKS, an opt-in pass of Angular's builder):
// the start page then loads 9 scripts instead of 25, and the whole build is smaller by their wrappers.
// - module-preload hints for every script the start page needs, written into the built document. The
//   builder hints none of the start page's own chunks (the shell and the cluster list, loaded by the
//   router) or what they import, so without this the browser finds those in two more waves of requests
//   after the main script has run;
// - a compile hint atop the large ones: nearly all their functions run while the first page is made, so a
//   Chromium-based web view compiles them while the script streams in, off the main thread, instead of one
//   by one on first call. Other engines read it as a comment. The small scripts gained nothing measurable
//   from it, and each hint costs bytes of the interface's size budget.
import { readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const START_PAGE_SOURCES = [
  'src/main.ts',
  'src/app/pages/shell/app-shell.component.ts',
  'src/app/pages/clusters/cluster-list.component.ts',
];

const COMPILE_HINT = Buffer.from('//# allFunctionsCalledOnLoad\n');
const COMPILE_HINT_MIN_BYTES = 32 * 1024;

const root = join(dirname(fileURLToPath(import.meta.url)), '..', 'dist', 'orvek');
const outputs = JSON.parse(readFileSync(join(root, 'stats.json'), 'utf8')).outputs;
const documentPath = join(root, 'browser', 'index.html');
const document = readFileSync(documentPath, 'utf8');

// Found by what they hold: once the chunks are merged, the stats name no entry point but the main one.
const entries = START_PAGE_SOURCES.map(
  (source) =>
    Object.entries(outputs).find(
      ([path, output]) => path.endsWith('.js') && source in output.inputs,
    )?.[0],
);
if (entries.includes(undefined)) {
  throw new Error(
    `prepare-start-page: expected chunks for ${START_PAGE_SOURCES.join(', ')}, found ${entries.join(', ')}`,
  );
}

const needed = new Set();
const visit = (path) => {
  if (needed.has(path) || !path.endsWith('.js')) return;
  needed.add(path);
  for (const { path: imported, kind } of outputs[path].imports) {
    if (kind === 'import-statement') visit(imported);
  }
};
entries.forEach(visit);

const main = entries[0];
const mainTag = `<script src="${main}" type="module"></script>`;
if (!document.includes(mainTag)) {
  throw new Error(`prepare-start-page: ${mainTag} not found in index.html`);
}
const missing = [...needed].filter((path) => path !== main && !document.includes(`href="${path}"`));
const hints = missing.map((path) => `<link rel="modulepreload" href="${path}">`).join('');
writeFileSync(documentPath, document.replace(mainTag, hints + mainTag));

let compileHints = 0;
for (const path of needed) {
  const scriptPath = join(root, 'browser', path);
  const script = readFileSync(scriptPath);
  if (
    script.length >= COMPILE_HINT_MIN_BYTES &&
    !script.subarray(0, COMPILE_HINT.length).equals(COMPILE_HINT)
  ) {
    writeFileSync(scriptPath, Buffer.concat([COMPILE_HINT, script]));
    compileHints++;
  }
}
console.log(
  `prepare-start-page: ${missing.length} preload hints, ${compileHints} scripts hinted to compile at once`,
);
