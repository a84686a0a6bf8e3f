// Runs before any other script of the page. A movie may ask the player to
// put text on the clipboard, and with a click it is allowed to; the user's
// clipboard is not the movie's to change, so every way the page could write
// it is closed here: the asynchronous clipboard API, copy and cut commands,
// the copy and cut events a handler could fill, and selecting the text of a
// text field from a script, which on X puts it in the primary selection.
(() => {
  "use strict";
  const refuse = () =>
    Promise.reject(new DOMException("The preview does not use the clipboard", "NotAllowedError"));
  const closedClipboard = Object.freeze({
    read: refuse,
    readText: refuse,
    write: refuse,
    writeText: refuse,
    addEventListener() {},
    removeEventListener() {},
    dispatchEvent: () => false,
  });
  Object.defineProperty(Navigator.prototype, "clipboard", {
    get: () => closedClipboard,
    configurable: false,
  });

  const execCommand = Document.prototype.execCommand;
  const closedCommands = new Set(["copy", "cut", "paste"]);
  Object.defineProperty(Document.prototype, "execCommand", {
    value: function (command, ...rest) {
      if (closedCommands.has(String(command).toLowerCase())) return false;
      return execCommand.call(this, command, ...rest);
    },
    configurable: false,
    writable: false,
  });

  for (const type of [HTMLInputElement, HTMLTextAreaElement]) {
    for (const name of ["select", "setSelectionRange"]) {
      Object.defineProperty(type.prototype, name, {
        value: () => undefined,
        configurable: false,
        writable: false,
      });
    }
  }

  // Caught before any handler of the page sees them; not cancelled, as a
  // cancelled copy event writes the handler's data (none) to the clipboard.
  for (const type of ["copy", "cut", "paste"]) {
    window.addEventListener(type, (event) => event.stopImmediatePropagation(), true);
  }
})();
