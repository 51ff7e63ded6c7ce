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
