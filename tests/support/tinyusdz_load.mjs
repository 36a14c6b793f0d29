// Loads a USD file with the tinyusdz loader of the npm registry, as a layer or as a stage, and prints
// what it found, one item a line: "ok 1" or "ok 0" with "error <text>", then for a stage "mesh <path>
// <faces> <material>" per mesh and "materials <n>".
// Usage: node tinyusdz_load.mjs <folder holding node_modules/tinyusdz> <layer|stage> <file>
import fs from 'fs';
import path from 'path';
import { pathToFileURL } from 'url';

const [folder, mode, file] = process.argv.slice(2);
const moduleDir = path.join(folder, 'node_modules', 'tinyusdz');
// The package is built for browsers: it runs here once it does not see Node and gets its code directly.
process.type = 'renderer';
globalThis.window = globalThis;
const { default: init } = await import(pathToFileURL(path.join(moduleDir, 'tinyusdz.js')).href);
const native = await init({ wasmBinary: fs.readFileSync(path.join(moduleDir, 'tinyusdz.wasm')) });
const data = new Uint8Array(fs.readFileSync(file));
const usd = new native.TinyUSDZLoaderNative();
const ok = mode === 'layer' ? usd.loadAsLayerFromBinary(data, file) : usd.loadFromBinary(data, file);
console.log('ok ' + (ok ? 1 : 0));
if (!ok) {
  console.log('error ' + String(usd.error()).replace(/\n/g, ' '));
} else if (mode !== 'layer') {
  for (let i = 0; i < usd.numMeshes(); ++i) {
    const mesh = usd.getMesh(i);
    const faces = mesh.faceVertexCounts ? Object.keys(mesh.faceVertexCounts).length : 0;
    console.log('mesh ' + mesh.absPath + ' ' + faces + ' ' + mesh.materialId);
  }
  let materials = 0;
  while (Object.keys(usd.getMaterial(materials) || {}).length > 0) ++materials;
  console.log('materials ' + materials);
}
