# A folder of src/ becomes one library. Sources are globbed so that adding a
# module is adding its two files; CONFIGURE_DEPENDS re-globs on every build.
# A folder without sources yet gets an INTERFACE target so that higher folders
# can already name it as a dependency.
#
# The libraries are shared when SANGUO_SHARED_LIBS is on (the debug build): each
# is then linked once instead of into every test executable, which keeps the
# sanitizer build tree small.
set(SANGUO_ALL_LIBRARIES "" CACHE INTERNAL "")

# The `__cxa_throw` hook must sit in each executable (see throw_hook.cpp).
set(SANGUO_THROW_HOOK "${CMAKE_SOURCE_DIR}/src/engine/throw_hook.cpp")

# Folders compiled only in the development build (SANGUO_DEV): elsewhere their library is
# empty, so a player's build holds none of their code (the debug console).
set(SANGUO_DEV_ONLY_FOLDERS debug)

# Targets are named sanguo_<folder> ("debug" alone is a CMake keyword).
function(sanguo_folder_library folder)
  set(name sanguo_${folder})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp")
  list(REMOVE_ITEM srcs "${SANGUO_THROW_HOOK}")
  if(folder IN_LIST SANGUO_DEV_ONLY_FOLDERS AND NOT SANGUO_DEV)
    set(srcs "")
  endif()
  set(deps "")
  foreach(d ${ARGN})
    list(APPEND deps sanguo_${d})
  endforeach()
  if(srcs)
    if(SANGUO_SHARED_LIBS)
      add_library(${name} SHARED ${srcs})
    else()
      add_library(${name} STATIC ${srcs})
    endif()
    target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}/src")
    target_compile_definitions(${name} PUBLIC SANGUO_ASSET_DIR="${SANGUO_ASSET_DIR}"
                                              SANGUO_GENERATED_DIR="${SANGUO_GENERATED_DIR}")
    target_link_libraries(${name} PUBLIC ${deps})
    sanguo_unity_build(${name})
    if(SANGUO_FUZZ AND NOT folder IN_LIST SANGUO_FUZZED_FOLDERS)
      sanguo_plain_build(${name})
    endif()
    set(kind PUBLIC)
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${CMAKE_SOURCE_DIR}/src")
    target_compile_definitions(${name} INTERFACE SANGUO_ASSET_DIR="${SANGUO_ASSET_DIR}"
                                                 SANGUO_GENERATED_DIR="${SANGUO_GENERATED_DIR}")
    target_link_libraries(${name} INTERFACE ${deps})
    set(kind INTERFACE)
  endif()
  if(folder STREQUAL "engine")
    target_link_libraries(${name} ${kind} PkgConfig::SDL2 PkgConfig::SQLITE3 PkgConfig::LIBZIP
      nlohmann_json::nlohmann_json Boost::headers OpenSSL::SSL OpenSSL::Crypto Threads::Threads)
  endif()
  set(SANGUO_ALL_LIBRARIES ${SANGUO_ALL_LIBRARIES} ${name} CACHE INTERNAL "")
endfunction()

# Links an executable with the game's libraries `libs` (default: all of them) and gives it the
# throw hook. The generated art is drawn before any executable that may show it is linked: a
# dependency of the link step alone, since a target dependency would hold back every object of
# the executable until the art is drawn.
function(sanguo_executable_links target)
  set(libs ${ARGN})
  if(NOT libs)
    set(libs ${SANGUO_ALL_LIBRARIES})
  endif()
  if(TARGET sanguo_art)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${SANGUO_GENERATED_DIR}/.stamp")
  endif()
  target_sources(${target} PRIVATE "${SANGUO_THROW_HOOK}")
  target_link_libraries(${target} PRIVATE ${libs} ${CMAKE_DL_LIBS})
endfunction()
