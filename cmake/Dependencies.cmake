# Third-party libraries. SDL 3, SDL3_image, SDL3_ttf and Lua come from the
# prefix built by tools/setup/install-deps.sh (pass it as CMAKE_PREFIX_PATH or
# VESKARA_DEPS_PREFIX); everything else is a Debian package.
if(VESKARA_DEPS_PREFIX)
  list(PREPEND CMAKE_PREFIX_PATH ${VESKARA_DEPS_PREFIX})
endif()

find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)

find_package(SDL3 3.2 REQUIRED CONFIG)
find_package(SDL3_image 3.2 REQUIRED CONFIG)
find_package(SDL3_ttf 3.2 REQUIRED CONFIG)

pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET
  libavformat libavcodec libavutil libswscale libswresample)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
find_package(ZLIB REQUIRED)
find_package(CURL REQUIRED)

find_path(LZO_INCLUDE_DIR lzo/lzo1x.h REQUIRED)
find_library(LZO_LIBRARY lzo2 REQUIRED)
add_library(veskara::lzo UNKNOWN IMPORTED)
set_target_properties(veskara::lzo PROPERTIES IMPORTED_LOCATION ${LZO_LIBRARY}
                      INTERFACE_INCLUDE_DIRECTORIES ${LZO_INCLUDE_DIR})

# Lua 5.5 compiled as C++: include lua.h directly, never lua.hpp (its
# extern "C" block would not match the C++ symbol names).
find_path(LUA_INCLUDE_DIR lua.h PATH_SUFFIXES lua5.5 REQUIRED NO_SYSTEM_ENVIRONMENT_PATH
          NO_CMAKE_SYSTEM_PATH)
find_library(LUA_LIBRARY lua5.5-cxx REQUIRED)
add_library(veskara::lua STATIC IMPORTED)
set_target_properties(veskara::lua PROPERTIES IMPORTED_LOCATION ${LUA_LIBRARY}
                      INTERFACE_INCLUDE_DIRECTORIES ${LUA_INCLUDE_DIR}
                      INTERFACE_LINK_LIBRARIES "m;dl")

if(VESKARA_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(VESKARA_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()

# Shared libraries from the prefix are found at run time without LD_LIBRARY_PATH.
set(CMAKE_BUILD_RPATH ${VESKARA_DEPS_PREFIX}/lib)
set(CMAKE_INSTALL_RPATH ${VESKARA_DEPS_PREFIX}/lib)
