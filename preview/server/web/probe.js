// The pixel probe: pointing at an image of the stage shows that pixel's
// scene-linear R, G, B, before any tone map, read from the server's EXR of
// the image's look and passes (rendered once per look pointed at, and kept for the
// last few). A quick image has no values of its own: the full one follows.
import { readExr } from "./exr.js";

const kept = 6;

export function watchProbe(stage, output, exrAddressOf, captionOf) {
  const linear = new Map(); // look -> Promise of { width, height, rgb }
  let pointed = 0;
  const rest = output.textContent;

  // A refined image's values are its passes' (the page's refinement).
  const valuesOf = (look, passes) => {
    const key = `${look}\n${passes}`;
    if (!linear.has(key)) {
      if (linear.size >= kept) linear.delete(linear.keys().next().value);
      linear.set(key, fetch(exrAddressOf(look, passes), { cache: "no-store" }).then((response) => {
        if (!response.ok) throw new Error(`the server answered ${response.status}`);
        return response.arrayBuffer();
      }).then(readExr));
      linear.get(key).catch(() => linear.delete(key));
    }
    return linear.get(key);
  };

  stage.addEventListener("pointermove", async (event) => {
    const image = event.target;
    if (image.tagName !== "IMG" || !image.naturalWidth || image.dataset.look === undefined) return;
    const box = image.getBoundingClientRect();
    const x = Math.min(image.naturalWidth - 1, Math.max(0, Math.floor(((event.clientX - box.left) / box.width) * image.naturalWidth)));
    const y = Math.min(image.naturalHeight - 1, Math.max(0, Math.floor(((event.clientY - box.top) / box.height) * image.naturalHeight)));
    const look = image.dataset.look;
    const token = ++pointed;
    const where = `x ${x}, y ${y} of ${captionOf(look)}`;
    delete output.dataset.rgb;
    if (image.dataset.quality === "quick") {
      output.textContent = `${where}: a quick image; its values come with the full one`;
      return;
    }
    output.textContent = `${where}: reading the linear values…`;
    try {
      const values = await valuesOf(look, Number(image.dataset.passes) || 1);
      if (token !== pointed) return;
      const i = (y * values.width + x) * 3;
      const rgb = Array.from(values.rgb.subarray(i, i + 3));
      output.textContent = `${where}: linear R ${rgb[0].toFixed(4)}  G ${rgb[1].toFixed(4)}  B ${rgb[2].toFixed(4)}`;
      output.dataset.rgb = rgb.join(",");
      output.dataset.pixel = `${x},${y}`;
      output.dataset.look = look;
    } catch (e) {
      if (token === pointed) output.textContent = `${where}: the linear values could not be read (${e.message})`;
    }
  });
  stage.addEventListener("pointerleave", () => {
    pointed += 1;
    output.textContent = rest;
    delete output.dataset.rgb;
  });
}
