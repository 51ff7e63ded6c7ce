// Talks to warpnav-web: every call carries the page's token from its address.
const token = new URLSearchParams(location.search).get("token") || "";

async function getJSON(path, params = {}) {
  const query = new URLSearchParams({ token });
  for (const [key, value] of Object.entries(params)) {
    if (value === undefined || value === null || value === "" || value === false) continue;
    query.set(key, value === true ? "1" : String(value));
  }
  const response = await fetch(`${path}?${query}`, { cache: "no-store" });
  let body = null;
  try {
    body = await response.json();
  } catch {
    body = null;
  }
  if (!response.ok) throw new Error(body && body.error ? body.error : `${response.status} ${response.statusText}`);
  return body;
}

export const universe = () => getJSON("/api/universe");
export const report = (kind, options) => getJSON(`/api/report/${encodeURIComponent(kind)}`, options);
export const events = () => new EventSource(`/api/events?token=${encodeURIComponent(token)}`);
