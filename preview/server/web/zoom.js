// How big the images are drawn: "fit" fills the room the page has (and no
// more than the window's height); a whole number draws each image pixel as
// that many screen pixels, in a frame that scrolls. Every image of the stage
// follows the choice, those that arrive later too.

function applyZoom(image, zoom) {
  if (image.naturalHeight) image.style.setProperty("--aspect", String(image.naturalWidth / image.naturalHeight));
  if (zoom === "fit" || !image.naturalWidth) {
    image.style.width = "";
    return;
  }
  image.style.width = `${(image.naturalWidth * Number(zoom)) / window.devicePixelRatio}px`;
}

export function watchZoom(select, stage) {
  const zoomAll = () => {
    stage.dataset.zoom = select.value;
    for (const image of stage.querySelectorAll("img")) applyZoom(image, select.value);
  };
  select.addEventListener("change", zoomAll);
  // load does not bubble; it is caught on its way down.
  stage.addEventListener("load", (event) => {
    if (event.target.tagName === "IMG") applyZoom(event.target, select.value);
  }, true);
  zoomAll();
}
