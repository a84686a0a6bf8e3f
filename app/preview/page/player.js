// The preview page's side of the player: one player element that each
// selected movie is loaded into. The program calls pellucidShow() and
// pellucidStop() through the page's script world.
(() => {
  "use strict";
  const base = new URL("ruffle/", window.location.href).href;

  window.RufflePlayer = window.RufflePlayer || {};
  // Settings for the whole page: no automatic replacement of embeds, and
  // the player's code fetched from this page's own files.
  window.RufflePlayer.config = { polyfills: false, publicPath: base };

  // What a movie may do: nothing beyond drawing and playing itself.
  function playerConfig(show) {
    const config = {
      url: show.movie,
      autoplay: "on",
      splashScreen: false,
      unmuteOverlay: "hidden",
      allowNetworking: "none",
      openUrlMode: "deny",
      allowScriptAccess: false,
      contextMenu: "off",
      menu: false,
      allowFullscreen: false,
      letterbox: "off",
      backgroundColor: show.background,
      showSwfDownload: false,
      warnOnUnsupportedContent: false,
      upgradeToHttps: false,
      logLevel: "error",
    };
    if (show.renderer) config.preferredRenderer = show.renderer;
    return config;
  }

  let player = null;

  // Places the player so the zoom rectangle (in twips) fills the page as far
  // as its shape allows, centred; without one the player fills the page.
  function placePlayer(zoom) {
    const style = player.style;
    const pageWidth = window.innerWidth, pageHeight = window.innerHeight;
    const zoomWidth = zoom ? zoom.right - zoom.left : 0;
    const zoomHeight = zoom ? zoom.bottom - zoom.top : 0;
    if (zoomWidth <= 0 || zoomHeight <= 0 || pageWidth <= 0 || pageHeight <= 0) {
      Object.assign(style, { left: "0", top: "0", width: "100%", height: "100%" });
      return;
    }
    const scale = Math.min(pageWidth / zoomWidth, pageHeight / zoomHeight);
    const width = zoomWidth * scale, height = zoomHeight * scale;
    Object.assign(style, {
      left: (pageWidth - width) / 2 + "px",
      top: (pageHeight - height) / 2 + "px",
      width: width + "px",
      height: height + "px",
    });
  }

  let lastShow = null;
  let stopped = false;

  function pauseQuietly() {
    try {
      player.ruffle().pause();
    } catch (e) {
      // Nothing loaded yet: nothing plays.
    }
  }

  window.pellucidShow = (show) => {
    lastShow = show;
    document.body.style.background = show.background;
    if (!player) {
      player = window.RufflePlayer.newest().createPlayer();
      document.getElementById("stage").appendChild(player);
    }
    placePlayer(show.zoom);
    player.style.visibility = "visible";
    stopped = false;
    // A load still under way when playback ends must not start playing.
    player.ruffle().load(playerConfig(show)).then(
      () => { if (stopped) pauseQuietly(); },
      () => {});
  };

  // Ends playback. The player element stays, hidden, so the next movie
  // loads into a running player.
  window.pellucidStop = () => {
    lastShow = null;
    stopped = true;
    if (!player) return;
    player.style.visibility = "hidden";
    pauseQuietly();
  };

  window.addEventListener("resize", () => {
    if (player && lastShow) placePlayer(lastShow.zoom);
  });
})();
