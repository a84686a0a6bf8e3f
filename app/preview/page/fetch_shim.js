// This engine's fetch() refuses the custom scheme the page is served from,
// while XMLHttpRequest accepts it. The player fetches its own code and the
// movie, so fetches of this scheme go through XMLHttpRequest; every other
// fetch is refused (the preview has no network).
(() => {
  "use strict";
  const pageProtocol = window.location.protocol;

  function headersOf(request) {
    const headers = new Headers();
    for (const line of request.getAllResponseHeaders().trim().split(/[\r\n]+/)) {
      const colon = line.indexOf(":");
      if (colon > 0) headers.append(line.slice(0, colon).trim(), line.slice(colon + 1).trim());
    }
    return headers;
  }

  window.fetch = (input, init) => new Promise((resolve, reject) => {
    const url = new URL(input instanceof Request ? input.url : String(input), document.baseURI);
    const method = (init && init.method) || (input instanceof Request ? input.method : "GET");
    if (url.protocol !== pageProtocol || method.toUpperCase() !== "GET") {
      reject(new TypeError("The preview fetches nothing outside its own files"));
      return;
    }
    const request = new XMLHttpRequest();
    request.open("GET", url.href);
    request.responseType = "arraybuffer";
    request.onload = () => {
      const status = request.status || 200;
      const response = new Response(status === 204 ? null : request.response, {
        status,
        statusText: request.statusText,
        headers: headersOf(request),
      });
      Object.defineProperty(response, "url", { value: url.href });
      resolve(response);
    };
    request.onerror = () => reject(new TypeError("Failed to fetch " + url.href));
    request.onabort = request.onerror;
    request.send();
  });
})();
