# Tweeny (header-only easing curves) behind the engine's tween layer (engine/tween).
find_path(TWEENY_INCLUDE_DIR NAMES tweeny/easing.h REQUIRED)
target_include_directories(ph_engine_deps SYSTEM INTERFACE ${TWEENY_INCLUDE_DIR})
