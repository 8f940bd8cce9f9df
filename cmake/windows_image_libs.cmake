# The image libraries of the Windows build, compiled statically with the mingw toolchain from the Debian source
# packages that scripts/setup unpacks into .deps/debian-sources (Debian's patches applied); the Linux build links
# Debian's binary packages of the same versions. zlib is Debian's libz-mingw-w64-dev.
# Defines veskora_image_libs: libpng, libjpeg-turbo, giflib and libwebp with their headers.
include(ExternalProject)
enable_language(C)

set(VESKORA_DEBIAN_SOURCES ${PROJECT_SOURCE_DIR}/.deps/debian-sources)
foreach(package libpng1.6 libjpeg-turbo giflib libwebp)
    if(NOT EXISTS ${VESKORA_DEBIAN_SOURCES}/${package}/.debian-source)
        message(FATAL_ERROR "${package} sources not found in ${VESKORA_DEBIAN_SOURCES}; run scripts/setup")
    endif()
endforeach()

# The static zlib by its path: a search would find the import library of zlib1.dll first.
set(VESKORA_MINGW_ZLIB ${CMAKE_FIND_ROOT_PATH}/lib/libz.a)
if(NOT EXISTS ${VESKORA_MINGW_ZLIB})
    message(FATAL_ERROR "${VESKORA_MINGW_ZLIB} not found; run scripts/setup (libz-mingw-w64-dev)")
endif()

set(VESKORA_IMAGE_LIBS_DIR ${CMAKE_BINARY_DIR}/image_libs)
file(MAKE_DIRECTORY ${VESKORA_IMAGE_LIBS_DIR}/include)
set(VESKORA_IMAGE_LIBS_ARGS
    -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE}
    -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_INSTALL_PREFIX=${VESKORA_IMAGE_LIBS_DIR}
    -DCMAKE_INSTALL_LIBDIR=${VESKORA_IMAGE_LIBS_DIR}/lib)

ExternalProject_Add(veskora_libpng_build
    SOURCE_DIR ${VESKORA_DEBIAN_SOURCES}/libpng1.6
    PREFIX ${VESKORA_IMAGE_LIBS_DIR}/libpng
    CMAKE_ARGS ${VESKORA_IMAGE_LIBS_ARGS} -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_EXECUTABLES=OFF -DPNG_TESTS=OFF
        -DSKIP_INSTALL_EXECUTABLES=ON -DSKIP_INSTALL_PROGRAMS=ON -DSKIP_INSTALL_FILES=ON -DSKIP_INSTALL_EXPORT=ON
        -DZLIB_LIBRARY=${VESKORA_MINGW_ZLIB} -DZLIB_INCLUDE_DIR=${CMAKE_FIND_ROOT_PATH}/include
    BUILD_BYPRODUCTS ${VESKORA_IMAGE_LIBS_DIR}/lib/libpng16.a)

# Without SIMD: it needs nasm, and emotes are small enough for the plain C code paths.
ExternalProject_Add(veskora_libjpeg_build
    SOURCE_DIR ${VESKORA_DEBIAN_SOURCES}/libjpeg-turbo
    PREFIX ${VESKORA_IMAGE_LIBS_DIR}/libjpeg-turbo
    CMAKE_ARGS ${VESKORA_IMAGE_LIBS_ARGS} -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF
        -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF
    BUILD_BYPRODUCTS ${VESKORA_IMAGE_LIBS_DIR}/lib/libjpeg.a)

# Only the libraries (the encoder is part of libwebp): no tools, no mux library. Threads off, as the decoder and the
# encoder are asked for none. SIMD stays on: it is SSE2/SSE4.1 intrinsics in C, which need no extra tools.
ExternalProject_Add(veskora_libwebp_build
    SOURCE_DIR ${VESKORA_DEBIAN_SOURCES}/libwebp
    PREFIX ${VESKORA_IMAGE_LIBS_DIR}/libwebp
    CMAKE_ARGS ${VESKORA_IMAGE_LIBS_ARGS} -DBUILD_SHARED_LIBS=OFF -DWEBP_USE_THREAD=OFF
        -DWEBP_BUILD_ANIM_UTILS=OFF -DWEBP_BUILD_CWEBP=OFF -DWEBP_BUILD_DWEBP=OFF -DWEBP_BUILD_GIF2WEBP=OFF
        -DWEBP_BUILD_IMG2WEBP=OFF -DWEBP_BUILD_VWEBP=OFF -DWEBP_BUILD_WEBPINFO=OFF -DWEBP_BUILD_LIBWEBPMUX=OFF
        -DWEBP_BUILD_WEBPMUX=OFF -DWEBP_BUILD_EXTRAS=OFF
    BUILD_BYPRODUCTS ${VESKORA_IMAGE_LIBS_DIR}/lib/libwebp.a ${VESKORA_IMAGE_LIBS_DIR}/lib/libwebpdemux.a)

add_library(veskora_libpng STATIC IMPORTED)
set_target_properties(veskora_libpng PROPERTIES
    IMPORTED_LOCATION ${VESKORA_IMAGE_LIBS_DIR}/lib/libpng16.a
    INTERFACE_INCLUDE_DIRECTORIES ${VESKORA_IMAGE_LIBS_DIR}/include
    INTERFACE_LINK_LIBRARIES ${VESKORA_MINGW_ZLIB})
add_dependencies(veskora_libpng veskora_libpng_build)

add_library(veskora_libjpeg STATIC IMPORTED)
set_target_properties(veskora_libjpeg PROPERTIES
    IMPORTED_LOCATION ${VESKORA_IMAGE_LIBS_DIR}/lib/libjpeg.a
    INTERFACE_INCLUDE_DIRECTORIES ${VESKORA_IMAGE_LIBS_DIR}/include)
add_dependencies(veskora_libjpeg veskora_libjpeg_build)

# giflib has no CMake build of its own; its reading half is four C files.
set(VESKORA_GIFLIB_DIR ${VESKORA_DEBIAN_SOURCES}/giflib)
add_library(veskora_giflib STATIC ${VESKORA_GIFLIB_DIR}/dgif_lib.c ${VESKORA_GIFLIB_DIR}/gifalloc.c
    ${VESKORA_GIFLIB_DIR}/gif_err.c ${VESKORA_GIFLIB_DIR}/openbsd-reallocarray.c)
target_include_directories(veskora_giflib SYSTEM PUBLIC ${VESKORA_GIFLIB_DIR})

add_library(veskora_libwebp STATIC IMPORTED)
set_target_properties(veskora_libwebp PROPERTIES
    IMPORTED_LOCATION ${VESKORA_IMAGE_LIBS_DIR}/lib/libwebp.a
    INTERFACE_INCLUDE_DIRECTORIES ${VESKORA_IMAGE_LIBS_DIR}/include)
add_dependencies(veskora_libwebp veskora_libwebp_build)

add_library(veskora_libwebpdemux STATIC IMPORTED)
set_target_properties(veskora_libwebpdemux PROPERTIES
    IMPORTED_LOCATION ${VESKORA_IMAGE_LIBS_DIR}/lib/libwebpdemux.a
    INTERFACE_LINK_LIBRARIES veskora_libwebp)
add_dependencies(veskora_libwebpdemux veskora_libwebp_build)

add_library(veskora_image_libs INTERFACE)
target_link_libraries(veskora_image_libs INTERFACE veskora_libpng veskora_libjpeg veskora_giflib veskora_libwebpdemux)
