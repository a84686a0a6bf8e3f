# pellucid_install_gzipped(FILE DESTINATION): installs FILE (relative to the
# calling folder) as FILE.gz in DESTINATION, compressed as Debian wants manual
# pages and changelogs: gzip -9, without the file's name or time stamp.
function(pellucid_install_gzipped file destination)
  get_filename_component(name ${file} NAME)
  get_filename_component(source ${file} ABSOLUTE)
  set(gzipped ${CMAKE_CURRENT_BINARY_DIR}/${name}.gz)
  add_custom_command(OUTPUT ${gzipped}
    COMMAND gzip -9n -c ${source} > ${gzipped}
    DEPENDS ${source}
    COMMENT "Compressing ${name}")
  string(MAKE_C_IDENTIFIER "pellucid_gzip_${name}" target)
  add_custom_target(${target} ALL DEPENDS ${gzipped})
  install(FILES ${gzipped} DESTINATION ${destination})
endfunction()
