# Copies what the player loads at run time from its npm package: the
# scripts, the WebAssembly modules and the licence texts; no source maps.
# Usage: cmake -DPACKAGE=... -DDESTINATION=... -P copy_player_files.cmake
file(GLOB files "${PACKAGE}/*.js" "${PACKAGE}/*.wasm" "${PACKAGE}/LICENSE*")
if(NOT EXISTS "${PACKAGE}/ruffle.js")
  message(FATAL_ERROR "The player package at ${PACKAGE} has no ruffle.js")
endif()
file(REMOVE_RECURSE "${DESTINATION}")
file(MAKE_DIRECTORY "${DESTINATION}")
file(COPY ${files} DESTINATION "${DESTINATION}")
