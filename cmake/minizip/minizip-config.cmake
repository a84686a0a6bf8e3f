# minizip::minizip, as cmake/minizip/CMakeLists.txt installs it.
include(CMakeFindDependencyMacro)
find_dependency(ZLIB)
include("${CMAKE_CURRENT_LIST_DIR}/minizip-targets.cmake")
