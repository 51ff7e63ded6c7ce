// The search box: "/" focuses it, Enter centres the map on the sector and selects it.
import { state } from "./state.js";

export function createSearch(form, { go }) {
  const input = form.querySelector("#search-input");
  const error = form.querySelector("#search-error");
  form.addEventListener("submit", (event) => {
    event.preventDefault();
    const text = input.value.trim();
    const sector = /^\d+$/.test(text) ? Number(text) : NaN;
    if (!state.nodes.has(sector)) {
      error.textContent = text ? `no sector ${text} in this universe` : "type a sector number";
      return;
    }
    error.textContent = "";
    go(sector);
  });
  input.addEventListener("keydown", (event) => {
    if (event.key === "Escape") {
      input.value = "";
      error.textContent = "";
      input.blur();
      document.getElementById("map").focus();
    }
  });
  document.addEventListener("keydown", (event) => {
    const target = event.target;
    const typing = target instanceof HTMLInputElement || target instanceof HTMLSelectElement || target instanceof HTMLTextAreaElement;
    if (event.key === "/" && !typing && !event.ctrlKey && !event.metaKey && !event.altKey) {
      event.preventDefault();
      input.focus();
      input.select();
    }
  });
}
