# Bullet 3 (Debian libbullet-dev): collision world, sweeps and rigid-body dynamics for engine/physics.
# Its config file gives include and library paths relative to BULLET_ROOT_DIR, so build them here.
find_package(Bullet REQUIRED CONFIG)
set(PH_BULLET_INCLUDE "${BULLET_ROOT_DIR}/${BULLET_INCLUDE_DIR}")
set(PH_BULLET_LIBS "")
foreach(lib BulletDynamics BulletCollision LinearMath)
    find_library(PH_BULLET_${lib} NAMES ${lib}
                 HINTS "${BULLET_ROOT_DIR}/${BULLET_LIBRARY_DIRS}" REQUIRED)
    list(APPEND PH_BULLET_LIBS "${PH_BULLET_${lib}}")
endforeach()
# SYSTEM: Bullet's headers are not clean under our warning flags.
target_include_directories(ph_engine_deps SYSTEM INTERFACE "${PH_BULLET_INCLUDE}")
target_link_libraries(ph_engine_deps INTERFACE ${PH_BULLET_LIBS})
