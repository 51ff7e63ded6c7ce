// Follows the files through the server's event stream: on a change the universe is fetched
// again and every view updates in place; the status line says what changed.
import * as api from "./api.js";
import { state, setUniverse, update } from "./state.js";

export function followEvents({ onUniverse }) {
  const source = api.events();
  // The generation of the universe already shown: a hello naming another one means a change
  // came between the page's first fetch and the stream's start.
  let generation = state.universe ? state.universe.generation : null;
  let fetching = Promise.resolve();
  const say = (text) => update("status", (s) => {
    s.status = text;
  });
  source.addEventListener("hello", (event) => {
    const data = JSON.parse(event.data);
    // A reconnect after a change we missed: fetch what we do not have.
    if (generation !== null && data.generation !== generation) refetch(data, "the files changed");
    generation = data.generation;
    say("following the files");
  });
  source.addEventListener("universe", (event) => {
    const data = JSON.parse(event.data);
    refetch(data, data.changed || "the files changed");
  });
  source.addEventListener("error", () => {
    if (source.readyState === EventSource.CONNECTING) say("lost the server; trying again");
    else if (source.readyState === EventSource.CLOSED) say("the server is gone; reload the page once it runs again");
  });

  function refetch(data, text) {
    fetching = fetching.then(async () => {
      try {
        const universe = await api.universe();
        generation = universe.generation;
        setUniverse(universe);
        const added = Array.isArray(data.sectors) && data.sectors.length ? ` (newly explored: ${data.sectors.length})` : "";
        say(`${text}${added}`);
        await onUniverse(universe, data);
      } catch (error) {
        say(`could not fetch the universe: ${error.message}`);
      }
    });
  }
  return source;
}
