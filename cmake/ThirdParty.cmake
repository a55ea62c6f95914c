# zlib comes from Debian's mingw package; minizip and GoogleTest are compiled
# here from Debian's sources (scripts/lib/setup.sh fetches them).
set(ZLIB_SOURCE_DIR ${CMAKE_SOURCE_DIR}/.deps/zlib CACHE PATH "Debian's zlib source tree")
set(GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH "Debian's googletest sources")

find_library(ZLIB_STATIC NAMES libz.a z REQUIRED)

set(MINIZIP_DIR ${ZLIB_SOURCE_DIR}/contrib/minizip)
if(NOT EXISTS ${MINIZIP_DIR}/unzip.c)
  message(FATAL_ERROR "minizip sources missing in ${MINIZIP_DIR}: run scripts/test.sh or scripts/demo.sh once")
endif()
add_library(minizip STATIC ${MINIZIP_DIR}/unzip.c ${MINIZIP_DIR}/ioapi.c ${MINIZIP_DIR}/iowin32.c)
target_include_directories(minizip SYSTEM PUBLIC ${MINIZIP_DIR})
target_compile_options(minizip PRIVATE -w)
target_compile_definitions(minizip PRIVATE UNICODE _UNICODE)
target_link_libraries(minizip PUBLIC ${ZLIB_STATIC})

set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(${GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
