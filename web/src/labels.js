// Sector labels that never overlap: sigma's label grid picks the candidates, and this drawer
// skips any whose box would cover a label already drawn in the same frame.
export function createLabelDrawer(sigma) {
  let boxes = [];
  sigma.on("beforeRender", () => {
    boxes = [];
  });
  return function drawLabel(context, data, settings) {
    if (!data.label) return;
    const size = settings.labelSize;
    context.font = `${settings.labelWeight} ${size}px ${settings.labelFont}`;
    const width = context.measureText(data.label).width;
    const box = { x: data.x + data.size + 3, y: data.y - size / 2 - 1, w: width + 2, h: size + 2 };
    for (const b of boxes) {
      if (box.x < b.x + b.w && b.x < box.x + box.w && box.y < b.y + b.h && b.y < box.y + box.h) return;
    }
    boxes.push(box);
    context.fillStyle = settings.labelColor.color;
    context.fillText(data.label, box.x, data.y + size / 3);
  };
}

// The label of a sector under the pointer: light text on a dark box, to read on the dark map.
export function drawHover(context, data, settings) {
  if (!data.label) return;
  const size = settings.labelSize;
  context.font = `${settings.labelWeight} ${size}px ${settings.labelFont}`;
  const width = context.measureText(data.label).width;
  const x = data.x + data.size + 3;
  context.fillStyle = "rgba(22, 27, 34, 0.95)";
  context.strokeStyle = "#58a6ff";
  context.lineWidth = 1;
  context.beginPath();
  context.rect(x - 3, data.y - size / 2 - 3, width + 6, size + 6);
  context.fill();
  context.stroke();
  context.fillStyle = "#ffffff";
  context.fillText(data.label, x, data.y + size / 3);
}
