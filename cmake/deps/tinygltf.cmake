# TinyGLTF (Debian's shared build) reads the content's glTF 2.0 models (engine/render/Model).
find_package(TinyGLTF REQUIRED)
target_link_libraries(ph_engine_deps INTERFACE TinyGLTF::TinyGLTF)
