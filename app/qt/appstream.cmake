# The AppStream metainfo file of the desktop program.
#
# Its ID is in reverse-DNS form, as AppStream asks; the project holds no
# domain yet, so the ID is formed under "invalid", the top-level name reserved
# for names that can never resolve. Screenshots must be listed by a public
# http(s) address: set PELLUCID_SCREENSHOT_URL to the address under which
# docs/screenshots/ is published; without one none are listed.
set(PELLUCID_APPSTREAM_ID invalid.pellucid.pellucid)
set(PELLUCID_SCREENSHOT_URL "" CACHE STRING
    "Public http(s) address of docs/screenshots/ for the AppStream metainfo (empty: no screenshots listed)")

set(PELLUCID_APPSTREAM_SCREENSHOTS "")
if(PELLUCID_SCREENSHOT_URL)
  string(REGEX REPLACE "/+$" "" base "${PELLUCID_SCREENSHOT_URL}")
  string(APPEND base "/")
  string(CONCAT PELLUCID_APPSTREAM_SCREENSHOTS
    "  <screenshots>\n"
    "    <screenshot type=\"default\">\n"
    "      <caption>The main window with a projector's movies, in English</caption>\n"
    "      <image>${base}main-window-english.png</image>\n"
    "    </screenshot>\n"
    "    <screenshot>\n"
    "      <caption>The same window in the built-in Chinese texts</caption>\n"
    "      <image>${base}main-window-builtin.png</image>\n"
    "    </screenshot>\n"
    "  </screenshots>\n")
endif()

set(metainfo ${CMAKE_CURRENT_BINARY_DIR}/${PELLUCID_APPSTREAM_ID}.metainfo.xml)
configure_file(pellucid.metainfo.xml.in ${metainfo} @ONLY)
install(FILES ${metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
