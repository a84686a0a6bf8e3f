# The player's run-time files, for every front end that plays movies: npm
# installs the pinned package (preview/player/package-lock.json) into the
# build folder, and the files the player loads at run time (no source maps)
# go to ${CMAKE_BINARY_DIR}/app/player, the "player" folder beside the
# desktop program in the build tree.
#
# pellucid_add_player_files(<found>) defines the target
# pellucid_player_files (built by default) and PELLUCID_PLAYER_DIR, and sets
# <found> to TRUE; without npm it defines nothing and sets <found> to FALSE.
# Call it once per build.
set(PELLUCID_PLAYER_PACKAGE_DIR ${CMAKE_CURRENT_LIST_DIR}/preview/player)
set(PELLUCID_PLAYER_COPY_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/preview/copy_player_files.cmake)

function(pellucid_add_player_files found)
  find_program(PELLUCID_NPM npm)
  if(NOT PELLUCID_NPM)
    set(${found} FALSE PARENT_SCOPE)
    return()
  endif()
  set(npm_dir ${CMAKE_CURRENT_BINARY_DIR}/npm)
  set(npm_stamp ${npm_dir}/node_modules/.package-lock.json)
  set(player_dir ${CMAKE_BINARY_DIR}/app/player)
  set(player_stamp ${CMAKE_CURRENT_BINARY_DIR}/player_files.stamp)
  file(MAKE_DIRECTORY ${npm_dir})
  add_custom_command(OUTPUT ${npm_stamp}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different
            ${PELLUCID_PLAYER_PACKAGE_DIR}/package.json
            ${PELLUCID_PLAYER_PACKAGE_DIR}/package-lock.json ${npm_dir}
    COMMAND ${PELLUCID_NPM} ci --no-audit --no-fund --ignore-scripts --loglevel=error
    WORKING_DIRECTORY ${npm_dir}
    DEPENDS ${PELLUCID_PLAYER_PACKAGE_DIR}/package.json
            ${PELLUCID_PLAYER_PACKAGE_DIR}/package-lock.json
    COMMENT "Fetching the player's pinned npm package")
  add_custom_command(OUTPUT ${player_stamp}
    COMMAND ${CMAKE_COMMAND} -DPACKAGE=${npm_dir}/node_modules/@ruffle-rs/ruffle
            -DDESTINATION=${player_dir} -P ${PELLUCID_PLAYER_COPY_SCRIPT}
    COMMAND ${CMAKE_COMMAND} -E touch ${player_stamp}
    DEPENDS ${npm_stamp} ${PELLUCID_PLAYER_COPY_SCRIPT}
    COMMENT "Copying the player's files beside the program")
  add_custom_target(pellucid_player_files ALL DEPENDS ${player_stamp})
  set(PELLUCID_PLAYER_DIR ${player_dir} CACHE INTERNAL "The player's files in the build tree")
  set(${found} TRUE PARENT_SCOPE)
endfunction()
