# Recast/Detour (navigation mesh baking and path queries). Debian ships no CMake config for it, so
# find the headers and the two libraries the engine links by hand.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
find_library(RECAST_LIBRARY NAMES Recast REQUIRED)
find_library(DETOUR_LIBRARY NAMES Detour REQUIRED)
target_include_directories(ph_engine_deps SYSTEM INTERFACE ${RECAST_INCLUDE_DIR})
target_link_libraries(ph_engine_deps INTERFACE ${DETOUR_LIBRARY} ${RECAST_LIBRARY})
