// The preview page's side of the player: one player element that each
// selected movie is loaded into. The program calls pellucidWarmUp(),
// pellucidShow(), pellucidShowMessage() and pellucidStop() through the
// page's script world. A movie that cannot be played is reported back
// through the page's title ("failed <show number>"): the program then
// replaces the page, as a player that gave up, or ran out of memory, may not
// play the next movie.
(() => {
  "use strict";
  const base = new URL("ruffle/", window.location.href).href;

  window.RufflePlayer = window.RufflePlayer || {};
  // Settings for the whole page: no automatic replacement of embeds, and
  // the player's code fetched from this page's own files.
  window.RufflePlayer.config = { polyfills: false, publicPath: base };

  // A movie of one empty 20 x 20 pixel frame ("FWS", version 8, 22 bytes),
  // loaded before the first selection so the player's WebAssembly code is
  // compiled by the time a real movie comes.
  const blankMovie = new Uint8Array([
    0x46, 0x57, 0x53, 0x08, 0x16, 0x00, 0x00, 0x00, 0x50, 0x00, 0xc8,
    0x00, 0x0c, 0x80, 0x00, 0x0c, 0x01, 0x00, 0x40, 0x00, 0x00, 0x00,
  ]);

  // What a movie may do: nothing beyond drawing and playing itself.
  function playerConfig(source, show) {
    const config = {
      ...source,
      autoplay: "on",
      splashScreen: false,
      // A browser that keeps sound off until a click (the player server's
      // page) needs the player's button that turns it on; the program's own
      // view plays sound at once.
      unmuteOverlay: show.unmuteOverlay || "hidden",
      allowNetworking: show.networking || "none",
      openUrlMode: "deny",
      allowScriptAccess: false,
      contextMenu: "off",
      menu: false,
      allowFullscreen: false,
      letterbox: "off",
      backgroundColor: show.background || "#ffffff",
      showSwfDownload: false,
      warnOnUnsupportedContent: false,
      upgradeToHttps: false,
      logLevel: "error",
    };
    if (show.renderer) config.preferredRenderer = show.renderer;
    if (show.base) config.base = show.base;
    return config;
  }

  let player = null;
  let lastShow = null;
  let stopped = true;

  // The player asks for an animation frame at a time and, when a load
  // replaces its instance, cancels only the last one it asked for. A page
  // that was hidden while a frame was pending (the preview before its first
  // movie, a minimised window) leaves the instance with two requests in
  // flight once it shows again; the forgotten one then runs the replaced
  // instance's code, which throws ("closure invoked ... after being
  // dropped"), and the movie just loaded would count as one that cannot be
  // played. Frames asked for before the newest load began are dropped.
  let loadsBegun = 0;
  const requestFrame = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => {
    const askedDuring = loadsBegun;
    return requestFrame((time) => {
      if (askedDuring === loadsBegun) callback(time);
    });
  };
  function beginLoad(config) {
    ++loadsBegun;
    return player.ruffle().load(config);
  }

  function reportFailure(show) {
    if (show && show === lastShow) document.title = "failed " + show.number;
  }
  // The player's code runs from animation frames and timers; an error that
  // escapes it while a movie plays means that movie's player is broken.
  window.addEventListener("error", () => reportFailure(lastShow));
  window.addEventListener("unhandledrejection", () => reportFailure(lastShow));

  function ensurePlayer() {
    if (player) return;
    player = window.RufflePlayer.newest().createPlayer();
    player.style.visibility = "hidden";
    document.getElementById("stage").appendChild(player);
  }

  function pauseQuietly() {
    try {
      player.ruffle().pause();
    } catch (e) {
      // Nothing loaded yet: nothing plays.
    }
  }

  // Loads run one after the other (a load replaces the player's running
  // instance); a load that a newer one has overtaken is skipped, and a movie
  // whose load ends after playback was stopped does not play.
  let loads = Promise.resolve();
  let newestLoad = 0;
  function loadInTurn(config, show) {
    const mine = ++newestLoad;
    loads = loads
      .then(() => (mine === newestLoad ? beginLoad(config) : undefined))
      .then(
        () => {
          if (stopped) {
            pauseQuietly();
          } else if (mine === newestLoad) {
            // Shown only now, so the previous movie's last frame never is.
            player.style.visibility = "visible";
            if (show && show.focus) player.focus();
          }
        },
        () => {
          if (mine === newestLoad) reportFailure(show);
        });
  }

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

  window.pellucidWarmUp = (options) => {
    if (player) return;
    ensurePlayer();
    loadInTurn(playerConfig({ data: blankMovie }, options));
  };

  // The page reads the movie itself and hands the player its bytes. Left to
  // fetch it, a player instance that a newer selection has replaced still
  // finishes its fetch, of a movie no longer served, and its error covers
  // the movie that does play.
  let newestShow = 0;
  window.pellucidShow = (show) => {
    const mine = ++newestShow;
    lastShow = show;
    stopped = false;
    ensurePlayer();
    document.body.style.background = show.background;
    placePlayer(show.zoom);
    hideMessage();
    fetch(show.movie)
      .then((response) => (response.ok ? response.arrayBuffer() : Promise.reject()))
      .then(
        (bytes) => {
          if (mine !== newestShow) return;  // a newer selection came meanwhile
          loadInTurn(playerConfig({ data: new Uint8Array(bytes) }, show), show);
        },
        () => {
          if (mine === newestShow) reportFailure(show);
        });
  };

  const message = () => document.getElementById("message");
  function hideMessage() {
    message().style.display = "none";
  }

  // Shows `text` (a movie that cannot be played) where the movie would be.
  window.pellucidShowMessage = (text) => {
    window.pellucidStop();
    message().textContent = text;
    message().style.display = "flex";
  };

  // Ends playback. The player element stays, hidden, so the next movie
  // loads into a running player.
  window.pellucidStop = () => {
    lastShow = null;
    stopped = true;
    hideMessage();
    if (!player) return;
    player.style.visibility = "hidden";
    pauseQuietly();
  };

  window.addEventListener("resize", () => {
    if (player && lastShow) placePlayer(lastShow.zoom);
  });
})();
