// Pinned looks: full-quality images kept beside the current one, each with
// its caption, a button that opens its look again and one that unpins it.
// Side by side shows the current look and every pin; the split slider
// compares the current look with the pin chosen for it.

const $ = (id) => document.getElementById(id);

export class Pins {
  // captionOf(lookText) names a look; open(lookText) makes it the current look.
  constructor({ captionOf, open }) {
    this.captionOf = captionOf;
    this.open = open;
    this.list = [];   // { id, url, look, figure }
    this.next = 1;
    $("compare-mode").addEventListener("change", (e) => this.setMode(e.target.value));
    $("split-pin").addEventListener("change", () => this.showSplit());
    $("split-position").addEventListener("input", (e) => this.setSplit(Number(e.target.value)));
    this.setSplit(50);
    this.setMode("off");
  }

  holds(url) {
    return this.list.some((pin) => pin.url === url);
  }

  // Pins an image of a look; a look already pinned is not pinned twice.
  add(url, look) {
    if (this.list.some((pin) => pin.look === look)) return;
    const id = this.next++;
    const name = this.captionOf(look);
    const image = Object.assign(document.createElement("img"), { id: `pin-${id}`, src: url, alt: `Pinned look ${id}: ${name}` });
    image.className = "pinned";
    image.dataset.look = look;
    const frame = document.createElement("div");
    frame.className = "frame";
    frame.append(image);
    const openButton = button(`Open`, `Open pinned look ${id}`, () => this.open(look));
    const unpinButton = button(`Unpin`, `Unpin pinned look ${id}`, () => this.remove(id));
    const text = document.createElement("figcaption");
    text.append(`pin ${id}: ${name} `, openButton, " ", unpinButton);
    const figure = document.createElement("figure");
    figure.className = "pin";
    figure.append(frame, text);
    $("pins").append(figure);
    this.list.push({ id, url, look, figure });

    $("split-pin").append(Object.assign(document.createElement("option"), { value: String(id), textContent: `pin ${id}: ${name}` }));
    $("split-pin").value = String(id);
    $("compare-mode").disabled = false;
    if ($("compare-mode").value === "off") this.setMode("side");
    this.showSplit();
  }

  remove(id) {
    const index = this.list.findIndex((pin) => pin.id === id);
    if (index < 0) return;
    const [pin] = this.list.splice(index, 1);
    pin.figure.remove();
    if ($("current").src !== pin.url) URL.revokeObjectURL(pin.url);
    $("split-pin").querySelector(`option[value="${id}"]`).remove();
    if (this.list.length === 0) {
      this.setMode("off");
      $("compare-mode").disabled = true;
    }
    this.showSplit();
  }

  setMode(mode) {
    $("compare-mode").value = mode;
    $("stage").dataset.mode = mode;
    $("split-pin-label").hidden = mode !== "split";
  }

  showSplit() {
    const pin = this.list.find((p) => String(p.id) === $("split-pin").value);
    const image = $("split-pinned");
    if (!pin) {
      image.removeAttribute("src");
      return;
    }
    image.src = pin.url;
    image.dataset.look = pin.look;
    $("split-caption").textContent = `pin ${pin.id} on the left (${this.captionOf(pin.look)}), the current look on the right`;
  }

  setSplit(position) {
    $("split-pinned").style.clipPath = `inset(0 ${100 - position}% 0 0)`;
    $("split-line").style.left = `${position}%`;
  }
}

function button(text, label, action) {
  const b = document.createElement("button");
  b.type = "button";
  b.textContent = text;
  b.setAttribute("aria-label", label);
  b.addEventListener("click", action);
  return b;
}
