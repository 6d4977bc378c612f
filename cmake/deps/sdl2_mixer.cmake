# SDL2 and SDL2_mixer: the sound output of the desktop game (engine/audio/SdlMixerBackend.cpp).
find_package(SDL2 CONFIG REQUIRED)
find_package(SDL2_mixer CONFIG REQUIRED)
target_link_libraries(ph_engine_deps INTERFACE SDL2::SDL2 SDL2_mixer::SDL2_mixer)
