// What the checks' page and the contact sheets share in the browser: a unit
// sphere at the origin seen by a camera on +z, lit by distant lights placed
// as the preview places its lights, rendered into floats and read back.
import * as THREE from "three";

// Towards the light: `angle` degrees round from the camera to its left, `elevation` up.
export function direction(angle, elevation) {
  const a = THREE.MathUtils.degToRad(angle), e = THREE.MathUtils.degToRad(elevation);
  return new THREE.Vector3(-Math.sin(a) * Math.cos(e), Math.sin(e), Math.cos(a) * Math.cos(e));
}

// A distant light of irradiance pi: napSheen's light 1.
export function sun(light) {
  const s = new THREE.DirectionalLight(0xffffff, Math.PI);
  s.position.copy(direction(light.angle, light.elevation).multiplyScalar(10));
  return s;
}

// view: { size, fov, distance, subpixels }.
export function camera(view) {
  const c = new THREE.PerspectiveCamera(view.fov, 1, 0.1, 100);
  c.position.set(0, 0, view.distance);
  c.lookAt(0, 0, 0);
  c.updateMatrixWorld();
  return c;
}

// The scene rendered `subpixels` times larger into linear floats and
// averaged down, so that each pixel is the mean over its footprint as a
// renderer's camera samples cover it: RGBA, rows from the bottom.
export function renderFloats(renderer, scene, view) {
  const k = view.subpixels, size = view.size, wide = size * k;
  const target = new THREE.WebGLRenderTarget(wide, wide, { type: THREE.FloatType });
  renderer.setRenderTarget(target);
  renderer.setClearColor(0x000000, 0);
  renderer.render(scene, camera(view));
  const big = new Float32Array(wide * wide * 4);
  renderer.readRenderTargetPixels(target, 0, 0, wide, wide, big);
  renderer.setRenderTarget(null);
  target.dispose();
  const pixels = new Float32Array(size * size * 4);
  for (let y = 0; y < wide; ++y)
    for (let x = 0; x < wide; ++x)
      for (let c = 0; c < 4; ++c)
        pixels[(Math.floor(y / k) * size + Math.floor(x / k)) * 4 + c] += big[(y * wide + x) * 4 + c] / (k * k);
  return pixels;
}

// The one mesh of a glTF file, as GLTFLoader reads it.
export async function gltfMaterial(loader, url) {
  const gltf = await loader.loadAsync(url);
  const meshes = [];
  gltf.scene.traverse((object) => { if (object.isMesh) meshes.push(object); });
  if (meshes.length !== 1) throw new Error(`${url}: ${meshes.length} meshes`);
  return meshes[0].material;
}
