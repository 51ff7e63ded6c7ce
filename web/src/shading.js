// A 2D canvas under sigma's layers that shades groups of sectors (bubbles), rings the marked
// ones (gates) and the selected sector, redrawn after each frame sigma renders.
export function createShading(sigma, getDrawn, getSelected) {
  const container = sigma.getContainer();
  const canvas = document.createElement("canvas");
  canvas.className = "shading";
  container.prepend(canvas);
  const ctx = canvas.getContext("2d");

  function draw() {
    const { width, height } = container.getBoundingClientRect();
    const ratio = window.devicePixelRatio || 1;
    if (canvas.width !== Math.round(width * ratio) || canvas.height !== Math.round(height * ratio)) {
      canvas.width = Math.round(width * ratio);
      canvas.height = Math.round(height * ratio);
      canvas.style.width = `${width}px`;
      canvas.style.height = `${height}px`;
    }
    ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
    ctx.clearRect(0, 0, width, height);
    const drawn = getDrawn();
    const graph = sigma.getGraph();
    const selected = getSelected();
    if (selected !== null && graph.hasNode(String(selected))) {
      const key = String(selected);
      const p = sigma.graphToViewport(graph.getNodeAttributes(key));
      const size = sigma.scaleSize(sigma.getNodeDisplayData(key).size);
      ctx.beginPath();
      ctx.arc(p.x, p.y, size * 1.6 + 5, 0, Math.PI * 2);
      ctx.lineWidth = 2;
      ctx.strokeStyle = "#ffffff";
      ctx.stroke();
    }
    if (!drawn.shades.length) return;
    const radius = Math.max(9, Math.min(28, 6 / Math.sqrt(sigma.getCamera().getState().ratio)));
    for (const shade of drawn.shades) {
      // One path of circles filled once: their union gets one even tint.
      ctx.beginPath();
      for (const s of shade.sectors) {
        const key = String(s);
        if (!graph.hasNode(key)) continue;
        const p = sigma.graphToViewport(graph.getNodeAttributes(key));
        ctx.moveTo(p.x + radius, p.y);
        ctx.arc(p.x, p.y, radius, 0, Math.PI * 2);
      }
      ctx.fillStyle = shade.fill;
      ctx.fill();
      if (shade.gate && graph.hasNode(String(shade.gate))) {
        const p = sigma.graphToViewport(graph.getNodeAttributes(String(shade.gate)));
        ctx.beginPath();
        ctx.arc(p.x, p.y, radius * 0.9, 0, Math.PI * 2);
        ctx.lineWidth = 2.5;
        ctx.strokeStyle = shade.ring;
        ctx.stroke();
      }
    }
  }
  sigma.on("afterRender", draw);
  return { draw, canvas };
}
