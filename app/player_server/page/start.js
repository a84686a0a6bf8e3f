// Plays the one movie this page is served for, with the keyboard, once the
// page is built. Its address is relative to the page, so it carries the
// page's secret path. The browser may hold the sound back until the user
// clicks: the player then shows its button for it.
window.addEventListener("DOMContentLoaded", () => {
  window.pellucidShow({
    number: 1,
    movie: "movie.swf",
    background: "#ffffff",
    focus: true,
    unmuteOverlay: "visible",
  });
});
